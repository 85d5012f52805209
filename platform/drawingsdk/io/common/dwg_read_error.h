#pragma once
// The one failure type inside the DWG reader. Everything below the public reader throws it with
// a message a user can act on; the reader turns it into an OdError at its boundary.

#include <stdexcept>
#include <string>

namespace dwgio {

class DwgReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& message) { throw DwgReadError(message); }

}  // namespace dwgio
