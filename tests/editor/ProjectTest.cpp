/*
 * Tests editor::TProject on its own and behind the main window. Watchers register with an owner
 * QObject and are called in the order they registered, each once per change. A watcher stops
 * hearing changes once its owner is destroyed. Changed marks the project modified, and SetModified
 * is itself reported to watchers as pcModified. CurrentFrame throws EInvalidOperation whenever the
 * frame index has no frame. A watcher that throws lets the exception out of Changed, but the
 * project stays modified and Save stays enabled.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QObject>
#include <memory>
#include <stdexcept>
#include <vector>

#include "editor/Project.h"
#include "tests/editor/MainTestSupport.h"

using maintest::MainWindowTest;

namespace {

using TChanges = std::vector<std::pair<int, editor::TProjectChange>>;

TEST(Project, EachWatcherHearsAChangeOnceInTheOrderOfWatchingWhileItsOwnerLives) {
  editor::TProject Project;
  QObject First;
  auto Second = std::make_unique<QObject>();
  TChanges Heard;
  Project.Watch(First, [&](editor::TProjectChange What) { Heard.emplace_back(1, What); });
  Project.Watch(*Second, [&](editor::TProjectChange What) { Heard.emplace_back(2, What); });

  Project.Changed(editor::pcFrames);
  EXPECT_TRUE(Project.Modified());
  // Clearing the flag is itself a change: both watchers hear pcModified, as the expected list
  // shows.
  Project.SetModified(false);
  EXPECT_FALSE(Project.Modified());
  // Destroying the owner drops watcher 2, so only watcher 1 hears pcShown.
  Second.reset();
  Project.Changed(editor::pcShown);
  EXPECT_EQ(Heard, (TChanges{{1, editor::pcFrames},
                             {2, editor::pcFrames},
                             {1, editor::pcModified},
                             {2, editor::pcModified},
                             {1, editor::pcShown}}));
}

TEST(Project, TheCurrentFrameIsAnErrorWithoutOne) {
  editor::TProject Project;
  EXPECT_THROW(Project.CurrentFrame(), base::EInvalidOperation);
  graphics::TBitmap Blank;
  Blank.SetWidth(2);
  Blank.SetHeight(2);
  Project.NewImage().AddFrame(&Blank);
  EXPECT_EQ(&Project.CurrentFrame(), Project.Frame(0));
  // Index 1 is past the single frame: Frame gives null and CurrentFrame throws instead of
  // returning a reference.
  Project.SetFrameIndex(1);
  EXPECT_EQ(Project.Frame(1), nullptr);
  EXPECT_THROW(Project.CurrentFrame(), base::EInvalidOperation);
}

// The Save button hears first: a window that fails to show a change still leaves the
// change marked unsaved, and the failure reaches the command.
TEST_F(MainWindowTest, AChangeAWindowFailsToShowStaysUnsaved) {
  editor::TGiffer& Giffer = Shown();
  QObject Failing;
  Giffer.Project().Watch(Failing, [](editor::TProjectChange) { throw std::runtime_error("cannot show"); });
  EXPECT_THROW(Giffer.Project().Changed(editor::pcPictures), std::runtime_error);
  EXPECT_TRUE(Giffer.Project().Modified());
  EXPECT_TRUE(Giffer.Action("SaveButton")->isEnabled());
}

}  // namespace
