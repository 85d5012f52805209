#include "app/controller/bll_user.h"

CBllUser::CBllUser() : tasks_(std::make_shared<CMgrMainThreadTask>()) {}

CBllUser::~CBllUser() {
    tasks_->Clear();
    tasks_.reset();
}
