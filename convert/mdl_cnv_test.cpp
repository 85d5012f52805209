/*
 * Runs whole conversions through the mode models with real files and workers, then compares the
 * row states, the prompts that were recorded and the files on disk. The test's own thread is the
 * UI thread: a worker's result changes a row only while PumpUntil dispatches messages, so whatever
 * is checked between a start and the next pump is still the state the start left. Adding files
 * needs no pump, because the fake progress dialog takes the check results itself until no task is
 * left.
 */
#include "convert/mdl_cnv.h"

#include <gtest/gtest.h>

#include "convert/model_test_support.h"

namespace {

using convert_test::ModelTest;
namespace fs = std::filesystem;

// Keeps list order, so comparing with an expected vector checks the number of rows as well.
std::vector<int> States(CMdlCnv& model) {
    std::vector<int> states;
    for (std::uint64_t i = 0; i < model.List().Rows().Size(); ++i) states.push_back(model.List().Rows().At(i)->state);
    return states;
}

TEST_F(ModelTest, ABatchConvertsEveryRowAndEndsOnceWithTheFinishDialog) {
    auto model = MakeModel<CMdlCad2Pdf>();
    model->AddFiles(Drawings({"a.dxf", "b.dxf", "c.dxf"}));
    EXPECT_EQ(States(*model), (std::vector<int>{kRowWaiting, kRowWaiting, kRowWaiting}));
    EXPECT_EQ(model->List().Rows().At(0)->pageTotal, 1);

    model->StartOrStopAll();
    EXPECT_TRUE(model->IsRunning());
    // All three rows show as converting at once although one worker takes them in turn, and none
    // can have moved on yet because no message has been dispatched.
    EXPECT_EQ(States(*model), (std::vector<int>{kRowConverting, kRowConverting, kRowConverting}));
    PumpUntil([&] { return !model->IsRunning(); });

    EXPECT_EQ(States(*model), (std::vector<int>{kRowSucceeded, kRowSucceeded, kRowSucceeded}));
    EXPECT_EQ(model->List().Rows().At(2)->progress->load(), 100);
    EXPECT_EQ(prompts_->finished, 1);
    EXPECT_EQ(prompts_->finishedLines, (std::vector<std::wstring>{L"文件已全部转换完成"}));
    EXPECT_TRUE(prompts_->failures.empty());
    // "前往导出文件夹" opens the folder of the last output.
    EXPECT_EQ(prompts_->openedFolders, (std::vector<std::wstring>{Utf82W(Out().string())}));
    // One report for the batch, not one for each of its three results.
    ASSERT_EQ(prompts_->reports.size(), 1u);
    EXPECT_EQ(prompts_->reports[0].succeeded, 3);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.pdf", "b.pdf", "c.pdf"}));
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) EXPECT_EQ(drawing_test::InspectPdf(Out() / name).pages, 1);
    EXPECT_EQ(model->Summary().started, 0);  // reset for the next batch
    EXPECT_EQ(model->CheckIdle(), 0);

    // Start again: every row is converted again, under new names.
    model->StartOrStopAll();
    // The first run's files still hold their names, so this run adds a second file for each row: 3
    // + 3 = 6.
    PumpUntil([&] { return !model->IsRunning(); });
    EXPECT_EQ(prompts_->finished, 2);
    EXPECT_EQ(OutputFiles().size(), 6u);
}

// How many rows finish before the stop takes effect depends on timing, so the checks below hold
// for any number of successes from 0 to 4.
TEST_F(ModelTest, AStoppedBatchEndsOnceAfterEveryResultArrived) {
    auto model = MakeModel<CMdlCad2Pdf>();
    std::vector<std::wstring> big;
    for (int i = 0; i < 4; ++i) {
        const fs::path path = env_.tempDir() / "in" / ("big" + std::to_string(i) + ".dxf");
        fs::create_directories(path.parent_path());
        fs::copy_file(velmora::testing::SamplesDir() / "corpus/example_2000.dxf", path);
        big.push_back(Utf82W(path.string()));
    }
    model->AddFiles(big);
    model->StartOrStopAll();
    model->StartOrStopAll();  // stop: the running row is asked to stop, the others are dropped
    PumpUntil([&] { return !model->IsRunning(); });
    // The batch has ended; dispatching what is still queued gives a late second delivery the
    // chance to show up in the counts below.
    velmora::win32::testing::PumpPending();

    int succeeded = 0;
    // A stopped row goes back to waiting and does not count as failed, so these are the two states
    // a row may end in.
    for (int state : States(*model)) {
        EXPECT_TRUE(state == kRowWaiting || state == kRowSucceeded) << state;
        succeeded += state == kRowSucceeded;
    }
    // Nothing was announced twice, and nothing is announced when nothing was converted; what
    // is announced says that the rest was stopped.
    EXPECT_EQ(prompts_->finished, succeeded > 0 ? 1 : 0);
    // With one success, for example, the line has to name 1 converted and 4 - 1 = 3 stopped files.
    if (succeeded > 0) {
        EXPECT_EQ(prompts_->finishedLines.at(0),
                  L"已转换文件" + std::to_wstring(succeeded) + L"个，其余" + std::to_wstring(4 - succeeded) + L"个已停止");
    }
    EXPECT_TRUE(prompts_->failures.empty());
    // A stopped conversion must leave no partial or empty file behind, even though a name is
    // reserved by creating the file.
    EXPECT_EQ(static_cast<int>(OutputFiles().size()), succeeded);
    EXPECT_EQ(model->Summary().started, 0);
    EXPECT_EQ(model->CheckIdle(), 0);
}

TEST_F(ModelTest, AFailedRowKeepsItsTextAndTheSummaryGroupsIt) {
    auto model = MakeModel<CMdlCad2Pdf>();
    const auto paths = Drawings({"good.dxf", "gone.dxf"});
    model->AddFiles(paths);
    // Removed only after the check has accepted it and made its row, so the failure comes from the
    // conversion and not from adding.
    fs::remove(W2Utf8(paths[1]));
    model->StartOrStopAll();
    PumpUntil([&] { return !model->IsRunning(); });

    EXPECT_EQ(States(*model), (std::vector<int>{kRowSucceeded, kRowFailed}));
    EXPECT_EQ(model->List().Rows().At(1)->errorText, L"未知错误！");
    ASSERT_EQ(prompts_->failures.size(), 1u);
    EXPECT_EQ(prompts_->failures[0], (CnvFailures{{L"未知错误！", {paths[1]}}}));
    // The count covers the whole batch, successes included: 2 files less 1 failure leaves 1
    // converted.
    EXPECT_EQ(prompts_->failureCounts[0], 2);
    EXPECT_EQ(prompts_->failureKinds[0], kSummaryConverting);
    // The failure summary takes the place of the finish dialog; a batch does not show both.
    EXPECT_EQ(prompts_->finished, 0);
    // One file succeeded, so its folder may be opened.
    EXPECT_EQ(prompts_->openedFolders.size(), 1u);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"good.pdf"}));
}

TEST_F(ModelTest, DuplicateAndUnsupportedFilesAreRefusedInOneSummary) {
    auto model = MakeModel<CMdlCad2Pdf>();
    const auto paths = Drawings({"a.dxf"});
    model->AddFiles(paths);
    const std::wstring notes = OutDir() + L"notes.txt";
    // One call with two different refusals gives one summary with a group for each reason. The
    // first call had no failure and so showed none.
    model->AddFiles({paths[0], notes});
    ASSERT_EQ(prompts_->failures.size(), 1u);
    EXPECT_EQ(prompts_->failures[0],
              (CnvFailures{{L"文件已经存在！", {paths[0]}}, {L"不支持该文件格式！", {notes}}}));
    EXPECT_EQ(prompts_->failureCounts[0], 2);
    EXPECT_EQ(prompts_->failureKinds[0], kSummaryAdding);
    EXPECT_EQ(model->List().Rows().Size(), 1u);
    // Refusals while adding stay out of the batch summary, otherwise they would turn up again
    // among the failures of the next conversion.
    EXPECT_TRUE(model->Summary().failures.empty());
}

TEST_F(ModelTest, ACancelledCheckCountsTheRowsItAddedNotTheFilesGiven) {
    auto model = MakeModel<CMdlCad2Pdf>();
    std::vector<std::wstring> paths = Drawings({"a.dxf", "b.dxf", "c.dxf", "d.dxf", "e.dxf", "f.dxf"});
    paths.insert(paths.begin(), OutDir() + L"notes.txt");
    // The fake dialog takes one result a tick and cancels right after the third, while further
    // drawings are still to be added.
    prompts_->cancelCheckAfter = 3;
    model->AddFiles(paths);
    ASSERT_EQ(prompts_->failures.size(), 1u);
    // If 3 rows were added and 1 file refused, the count has to be 4, not the 7 paths given; 4 - 1
    // then gives the 3 rows really in the list.
    const std::size_t refused = prompts_->failures[0].at(L"不支持该文件格式！").size();
    // The dialog says "成功导入文件N个" with N = the count given less the failures.
    EXPECT_EQ(prompts_->failureCounts[0] - static_cast<int>(refused), static_cast<int>(model->List().Rows().Size()));
    // Without the cancel every drawing would have its row, so a smaller list shows that the cancel
    // took effect.
    EXPECT_LT(model->List().Rows().Size(), paths.size() - refused);
}

TEST_F(ModelTest, SameNamedPdfsSplitIntoOneFolderEachKeepTheirPages) {
    auto model = MakeModel<CMdlPdf2Cad>();
    model->Options().fmtStr = L"dxf";
    model->Options().fmtVal = 1;
    // Without merging, each page becomes a file of its own in a folder named after the PDF, which
    // is where two sources called doc.pdf would collide.
    model->Options().pdfMerge = false;
    std::vector<std::wstring> sources;
    for (const char* folder : {"first", "second"}) {
        const fs::path path = env_.tempDir() / folder / "doc.pdf";
        fs::create_directories(path.parent_path());
        fs::copy_file(W2Utf8(Sample(std::string(folder) == "first" ? "convert/five_pages.pdf" : "convert/plan.PDF")),
                      path);
        sources.push_back(Utf82W(path.string()));
    }
    model->AddFiles(sources);
    ASSERT_EQ(model->List().Rows().Size(), 2u);
    model->StartOrStopAll();
    PumpUntil([&] { return !model->IsRunning(); });
    EXPECT_EQ(States(*model), (std::vector<int>{kRowSucceeded, kRowSucceeded}));
    // Folders are listed too, and '(' sorts before '/', which puts doc(1)/1.dxf ahead of
    // doc/1.dxf.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"doc", "doc(1)", "doc(1)/1.dxf", "doc/1.dxf", "doc/2.dxf",
                                                       "doc/3.dxf", "doc/4.dxf", "doc/5.dxf"}));
    // Each row knows its own output, which its open-location button shows.
    EXPECT_EQ(model->List().Rows().At(0)->outputPath, OutDir() + L"doc/5.dxf");
    // A split row keeps the path of the last page written: page 5 for the first source, page 1 for
    // the one-page second.
    EXPECT_EQ(model->List().Rows().At(1)->outputPath, OutDir() + L"doc(1)/1.dxf");
}

TEST_F(ModelTest, ARowThatRunsIsNotStartedASecondTime) {
    auto model = MakeModel<CMdlCad2Pdf>();
    model->AddFiles(Drawings({"a.dxf", "b.dxf"}));
    CCnvModel* first = model->List().Rows().At(0).get();
    model->OnRowControl(first);  // the row alone
    EXPECT_EQ(first->state, kRowConverting);
    model->StartOrStopAll();  // the whole list, while the first row still converts
    // Waits for idle instead of IsRunning, since a row started alone does not make the model count
    // as running.
    PumpUntil([&] { return model->CheckIdle() == 0; });

    EXPECT_EQ(States(*model), (std::vector<int>{kRowSucceeded, kRowSucceeded}));
    // A second job for the first row would have left an a(1).pdf here.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(prompts_->finished, 1);
    EXPECT_FALSE(model->IsRunning());
}

TEST_F(ModelTest, AFinishedRowsControlButtonConvertsThatRowAlone) {
    auto model = MakeModel<CMdlCad2Pdf>();
    model->AddFiles(Drawings({"a.dxf", "b.dxf"}));
    model->StartOrStopAll();
    PumpUntil([&] { return !model->IsRunning(); });
    model->OnRowControl(model->List().Rows().At(1).get());
    EXPECT_FALSE(model->IsRunning());
    // IsRunning is already false at this point, so waiting on it would return at once; the second
    // finish dialog marks the end of the single row.
    PumpUntil([&] { return model->CheckIdle() == 0 && prompts_->finished == 2; });
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"a.pdf", "b(1).pdf", "b.pdf"}));
}

TEST_F(ModelTest, WhileBusyTheListRefusesChangesWithTheTip) {
    auto model = MakeModel<CMdlCad2Pdf>();
    model->AddFiles(Drawings({"a.dxf", "b.dxf"}));
    model->StartOrStopAll();
    // If either picker were opened it would return this file, so the unchanged row count below
    // proves that both calls were refused beforehand.
    prompts_->picked = Drawings({"c.dxf"});
    model->AddFilesByDialog();
    model->AddFolder();
    model->ClearList();
    EXPECT_FALSE(model->OnRowRemove(model->List().Rows().At(0).get()));
    EXPECT_EQ(model->CheckIdle(), kCnvRefused);
    // One tip for each refused call: two ways of adding, clearing, removing, and CheckIdle itself.
    EXPECT_EQ(prompts_->busyTips, 5);
    EXPECT_TRUE(prompts_->questions.empty());
    EXPECT_EQ(model->List().Rows().Size(), 2u);
    PumpUntil([&] { return !model->IsRunning(); });
}

TEST_F(ModelTest, ClearingAndRemovingAskFirst) {
    auto model = MakeModel<CMdlCad2Pdf>();
    model->ClearList();  // an empty list asks nothing
    EXPECT_TRUE(prompts_->questions.empty());
    model->AddFiles(Drawings({"a.dxf", "b.dxf", "c.dxf"}));
    prompts_->confirm = false;
    model->ClearList();
    EXPECT_EQ(model->List().Rows().Size(), 3u);
    prompts_->confirm = true;
    EXPECT_TRUE(model->OnRowRemove(model->List().Rows().At(1).get()));
    ASSERT_EQ(model->List().Rows().Size(), 2u);
    // Removing the middle row moves c.dxf from index 2 to 1, and the lookup by path has to follow.
    EXPECT_EQ(model->List().Rows().IndexOf(model->List().Rows().At(1)->sourcePath), 1u);
    EXPECT_EQ(fs::path(W2Utf8(model->List().Rows().At(1)->sourcePath)).filename(), "c.dxf");
    model->ClearList();
    EXPECT_EQ(model->List().Rows().Size(), 0u);
    // Three questions for four requests, as clearing the empty list asked none; the refused
    // clearing still counts.
    EXPECT_EQ(prompts_->questions, (std::vector<std::wstring>{L"是否清空列表中的所有文件？", L"是否从列表中移除该文件？",
                                                              L"是否清空列表中的所有文件？"}));
}

TEST_F(ModelTest, OutputBesideTheSourceGoesIntoItsSubFolder) {
    auto model = MakeModel<CMdlCad2Pdf>();
    // Takes precedence over the outDir that MakeModel has set.
    model->Options().srcToOutDir = true;
    const auto paths = Drawings({"a.dxf"});
    model->AddFiles(paths);
    ASSERT_EQ(model->List().Rows().Size(), 1u);
    model->StartOrStopAll();
    PumpUntil([&] { return !model->IsRunning(); });
    EXPECT_TRUE(fs::exists(fs::path(W2Utf8(paths[0])).parent_path() / "VelmoraCAD看图" / "a.pdf"));
}

TEST_F(ModelTest, PdfRowsConvertTheirPageRange) {
    auto model = MakeModel<CMdlPdf2Cad>();
    model->Options().fmtStr = L"dxf";
    model->Options().fmtVal = 1;
    model->Options().pdfMerge = false;
    model->AddFiles({Sample("convert/five_pages.pdf")});
    ASSERT_EQ(model->List().Rows().Size(), 1u);
    CCnvModel* row = model->List().Rows().At(0).get();
    EXPECT_EQ(row->pageTotal, 5);
    // Both ends are included and count from 1, so 2 to 4 gives three files, named by their page in
    // the PDF and not renumbered from 1.
    row->firstPage = 2;
    row->lastPage = 4;
    model->StartOrStopAll();
    PumpUntil([&] { return !model->IsRunning(); });
    EXPECT_EQ(row->state, kRowSucceeded);
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"five_pages", "five_pages/2.dxf", "five_pages/3.dxf",
                                                       "five_pages/4.dxf"}));
    // The folder opened is the one made for the split pages, not the output folder above it.
    EXPECT_EQ(prompts_->openedFolders, (std::vector<std::wstring>{OutDir() + L"five_pages"}));
}

}  // namespace
