/*
 * Checks where a window is placed at start and how its state survives on disk. The placement tests
 * feed a saved state, monitor work areas and a primary index to place_window and compare size,
 * position and maximised flag. The file tests write real files in a temporary folder and read them
 * through WindowStateFile. The saved helper builds states for both groups. A missing state is an
 * empty optional throughout, which placement turns into the default size with no chosen position.
 */
#include "window_geometry.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "window_state_file.hpp"

namespace {

using quorvel::SavedWindowState;
using quorvel::WindowPlacement;
using quorvel::WindowPosition;
using quorvel::WindowRect;
using quorvel::WindowSize;

// Used when nothing usable was saved; then no position is chosen either.
constexpr WindowSize kDefault{1280, 860};
// Applied after shrinking to the monitor, so it wins when the two conflict.
constexpr WindowSize kMinimum{360, 600};
// The upper limit for each side when no usable monitor is known to bound the size.
constexpr int kLargest = quorvel::kMaxWindowLength;

// A 1920x1080 primary monitor with a 32-pixel top panel, and a 1280x1024
// monitor to its right.
const std::vector<WindowRect> kTwoMonitors{{0, 32, 1920, 1048}, {1920, 0, 1280, 1024}};
// A single smaller monitor, used for states saved on a larger or second screen that is now gone.
const std::vector<WindowRect> kLaptop{{0, 0, 1366, 768}};

// One placement problem and its answer. The primary field is an index into monitors and is 0 when
// that list is empty.
struct PlacementCase {
  std::string name;
  std::optional<SavedWindowState> saved;
  std::vector<WindowRect> monitors;
  std::size_t primary;
  WindowPlacement expected;
};

class Placement : public testing::TestWithParam<PlacementCase> {};

// The default and minimum sizes are the same for all cases, so results differ only through the
// saved state and the monitors.
TEST_P(Placement, FollowsTheRules) {
  const PlacementCase& c = GetParam();
  const WindowPlacement placed = quorvel::place_window(
      c.saved, {.workareas = c.monitors, .primary = c.primary}, kDefault, kMinimum);
  // Comparing the three parts separately makes a failure show which one is wrong.
  EXPECT_EQ(placed.size, c.expected.size);
  EXPECT_EQ(placed.position, c.expected.position);
  EXPECT_EQ(placed.maximized, c.expected.maximized);
}

// Position is optional because a saved state may lack one; the flag defaults to false so that most
// cases can leave it out.
SavedWindowState saved(int width, int height, std::optional<WindowPosition> position,
                       bool maximized = false) {
  return {.size = {width, height}, .position = position, .maximized = maximized};
}

// A window that overlaps some work area keeps its position: x=-300 with width 800 still shows 500
// pixels. Otherwise it is centred: on the laptop, (1366-900)/2=233 and (768-650)/2=59. The panel
// counts too: 32+(1048-600)/2=256. Position x=3200 is exactly the right edge, 1920+1280, so it
// does not overlap. Near the upper int limit the centre would be x=2147532500, so x is held at
// 2147483647-1000=2147482647. Near the lower one, -2147483648+500 fits and is kept.
INSTANTIATE_TEST_SUITE_P(
    All, Placement,
    testing::Values(PlacementCase{"NothingSavedMeansDefaults",
                                  std::nullopt,
                                  kTwoMonitors,
                                  0,
                                  {kDefault, std::nullopt, false}},
                    PlacementCase{"OnScreenIsKept",
                                  saved(1000, 700, WindowPosition{100, 80}),
                                  kTwoMonitors,
                                  0,
                                  {{1000, 700}, WindowPosition{100, 80}, false}},
                    PlacementCase{"OnSecondMonitorIsKept",
                                  saved(900, 650, WindowPosition{2100, 100}),
                                  kTwoMonitors,
                                  0,
                                  {{900, 650}, WindowPosition{2100, 100}, false}},
                    PlacementCase{"MaximisedKeepsItsNormalGeometry",
                                  saved(1000, 700, WindowPosition{100, 80}, true),
                                  kTwoMonitors,
                                  0,
                                  {{1000, 700}, WindowPosition{100, 80}, true}},
                    PlacementCase{"PartlyOffScreenStaysWhereItWas",
                                  saved(800, 700, WindowPosition{-300, 500}),
                                  kTwoMonitors,
                                  0,
                                  {{800, 700}, WindowPosition{-300, 500}, false}},
                    // The second monitor was unplugged: back to the centre of the primary.
                    PlacementCase{"OffEveryMonitorIsCentredOnThePrimary",
                                  saved(900, 650, WindowPosition{2100, 100}),
                                  kLaptop,
                                  0,
                                  {{900, 650}, WindowPosition{233, 59}, false}},
                    PlacementCase{"CentredOnThePrimaryEvenWhenItIsNotFirst",
                                  saved(1000, 600, WindowPosition{-5000, -5000}),
                                  kTwoMonitors,
                                  1,
                                  {{1000, 600}, WindowPosition{2060, 212}, false}},
                    // Touching an edge is not overlapping.
                    PlacementCase{"JustBeyondTheRightEdgeIsCentred",
                                  saved(600, 600, WindowPosition{3200, 0}),
                                  kTwoMonitors,
                                  0,
                                  {{600, 600}, WindowPosition{660, 256}, false}},
                    PlacementCase{"LargerThanTheMonitorIsShrunkToIt",
                                  saved(2500, 1400, WindowPosition{0, 32}),
                                  kLaptop,
                                  0,
                                  {{1366, 768}, WindowPosition{0, 32}, false}},
                    PlacementCase{"BelowTheMinimumIsGrown",
                                  saved(200, 150, WindowPosition{10, 40}),
                                  kTwoMonitors,
                                  0,
                                  {kMinimum, WindowPosition{10, 40}, false}},
                    PlacementCase{"MinimumWinsOverATinyMonitor",
                                  saved(1000, 900, WindowPosition{0, 0}),
                                  {{0, 0, 320, 480}},
                                  0,
                                  {kMinimum, WindowPosition{0, 0}, false}},
                    PlacementCase{
                        "FarAwayValuesDoNotOverflow",
                        saved(2147483647, 2147483647, WindowPosition{2147483000, -2147483000}),
                        kLaptop,
                        0,
                        {{1366, 768}, WindowPosition{0, 0}, false}},
                    PlacementCase{"NonPositiveSizeMeansDefaults",
                                  saved(0, 700, WindowPosition{10, 10}),
                                  kLaptop,
                                  0,
                                  {kDefault, std::nullopt, false}},
                    PlacementCase{"NegativeSizeMeansDefaults",
                                  saved(-800, -600, std::nullopt, true),
                                  kLaptop,
                                  0,
                                  {kDefault, std::nullopt, false}},
                    // Wayland: no position saved, none chosen; the size still fits.
                    PlacementCase{"WithoutPositionOnlyTheSizeIsRestored",
                                  saved(1600, 1000, std::nullopt, true),
                                  kLaptop,
                                  0,
                                  {{1366, 768}, std::nullopt, true}},
                    PlacementCase{"NoMonitorKnownKeepsOnlyTheSize",
                                  saved(1000, 700, WindowPosition{50, 50}),
                                  {},
                                  0,
                                  {{1000, 700}, std::nullopt, false}},
                    PlacementCase{"NoMonitorKnownCapsAHugeSize",
                                  saved(2147483647, 2147483647, std::nullopt),
                                  {},
                                  0,
                                  {{kLargest, kLargest}, std::nullopt, false}},
                    // A display that reports nonsense counts as no display.
                    PlacementCase{"NegativeWorkAreaCountsAsNoMonitor",
                                  saved(2147483647, 2147483647, WindowPosition{100, 100}),
                                  {{-2, -2, -2, -2}},
                                  0,
                                  {{kLargest, kLargest}, std::nullopt, false}},
                    PlacementCase{"EmptyWorkAreaCountsAsNoMonitor",
                                  saved(1000, 700, WindowPosition{10, 10}),
                                  {{0, 0, 0, 768}},
                                  0,
                                  {{1000, 700}, std::nullopt, false}},
                    // Centred in 64 bits, then kept where its right and bottom
                    // edges are still numbers.
                    PlacementCase{"CentringNearTheIntLimitStaysInRange",
                                  saved(1000, 700, WindowPosition{0, 0}),
                                  {{2147483000, 2147483000, 100000, 100000}},
                                  0,
                                  {{1000, 700}, WindowPosition{2147482647, 2147482947}, false}},
                    PlacementCase{"CentringNearTheLowerIntLimitStaysInRange",
                                  saved(1000, 700, WindowPosition{0, 0}),
                                  {{-2147483648, -2147483648, 2000, 2000}},
                                  0,
                                  {{1000, 700}, WindowPosition{-2147483148, -2147482998}, false}}),
    quorvel_test::CaseName{});

// The state file as it is on disk: odd and corrupt contents never fail, they
// only mean "nothing saved".
class WindowStateFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char* dir = g_dir_make_tmp("quorvel-window-state-XXXXXX", nullptr);
    // A fatal failure in SetUp keeps the test body from running with an empty folder path.
    ASSERT_NE(dir, nullptr);
    // The path takes its own copy, so the GLib string can be freed next.
    m_dir = dir;
    g_free(dir);
  }
  // Also removes any folders a test created below it.
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // Replaces the file's whole contents and returns its path; tests can therefore call it
  // repeatedly.
  std::filesystem::path write(const std::string& contents) const {
    const auto path = m_dir / "window-state.ini";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(WindowStateFileTest, ReadsWhatItFinds) {
  struct Case {
    const char* name;
    std::string contents;
    std::optional<SavedWindowState> expected;
  };
  // One unusable value discards the whole state, not just its field: x without y gives nothing,
  // even with a good size. Absent optional fields are different: a missing flag means false and a
  // missing pair means no position. The value 99999999999 exceeds the int maximum of 2147483647
  // and is refused, while -5 is read as it stands. The binary case states its length, 16, because
  // it contains NULs.
  const std::vector<Case> cases{
      {"complete", "[main]\nwidth=1100\nheight=760\nx=40\ny=-30\nmaximized=true\n",
       saved(1100, 760, WindowPosition{40, -30}, true)},
      {"no position (Wayland)", "[main]\nwidth=1100\nheight=760\nmaximized=false\n",
       saved(1100, 760, std::nullopt)},
      {"no maximized flag", "[main]\nwidth=900\nheight=700\nx=0\ny=0\n",
       saved(900, 700, WindowPosition{0, 0})},
      {"comments and other groups", "# kept\n[focus]\nwidth=1\n[main]\nheight=700\nwidth=900\n",
       saved(900, 700, std::nullopt)},
      // Out-of-range values are the placement's business, not the reader's.
      {"negative size", "[main]\nwidth=-5\nheight=700\n", saved(-5, 700, std::nullopt)},
      {"empty file", "", std::nullopt},
      {"other window only", "[focus]\nwidth=460\nheight=64\n", std::nullopt},
      {"missing height", "[main]\nwidth=900\n", std::nullopt},
      {"size not a number", "[main]\nwidth=wide\nheight=700\n", std::nullopt},
      {"trailing garbage", "[main]\nwidth=900px\nheight=700\n", std::nullopt},
      {"beyond int", "[main]\nwidth=99999999999\nheight=700\n", std::nullopt},
      {"half a position", "[main]\nwidth=900\nheight=700\nx=10\n", std::nullopt},
      {"position not a number", "[main]\nwidth=900\nheight=700\nx=a\ny=b\n", std::nullopt},
      {"maximized not a boolean", "[main]\nwidth=900\nheight=700\nmaximized=maybe\n", std::nullopt},
      {"not a key file", "width=900\nheight=700\n", std::nullopt},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt},
      {"truncated group", "[main\nwidth=900\nheight=700\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = write(c.contents);
    // Loading always asks for the main group, so a file that only describes another window gives
    // nothing.
    EXPECT_EQ(quorvel::WindowStateFile(path.string()).load("main"), c.expected);
  }
}

TEST_F(WindowStateFileTest, MissingFileOrFolderMeansNothingSaved) {
  // The folder exists here but the file does not; in the next check the folder is missing too.
  EXPECT_EQ(quorvel::WindowStateFile((m_dir / "none.ini").string()).load("main"), std::nullopt);
  EXPECT_EQ(quorvel::WindowStateFile((m_dir / "no" / "where.ini").string()).load("main"),
            std::nullopt);
}

TEST_F(WindowStateFileTest, SavesIntoANewFolderAndKeepsOtherWindows) {
  // Two folder levels are missing, so the first save has to create both.
  const auto path = m_dir / "config" / "app" / "window-state.ini";
  const quorvel::WindowStateFile file(path.string());
  // Saved first, so that the later saves of the other window have something to preserve.
  ASSERT_TRUE(file.save("focus", saved(460, 64, WindowPosition{5, 6})).ok());
  ASSERT_TRUE(file.save("main", saved(1000, 700, WindowPosition{-20, 40}, true)).ok());
  // This state has no position, although the one before it had. If the old x and y stayed in the
  // file, the load below would return them.
  ASSERT_TRUE(file.save("main", saved(1010, 710, std::nullopt)).ok());

  EXPECT_EQ(file.load("main"), saved(1010, 710, std::nullopt));
  EXPECT_EQ(file.load("focus"), saved(460, 64, WindowPosition{5, 6}));
  // Exactly 0700 on the new folder: full access for the owner and none for anyone else.
  EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST_F(WindowStateFileTest, CorruptFileIsReplacedOnSave) {
  // These bytes do not parse as a key file, so there are no other groups to carry over.
  const auto path = write("\x01\x02 not [a key file");
  const quorvel::WindowStateFile file(path.string());
  // The save must succeed despite the unreadable contents, or one damaged file would block saving
  // for good.
  ASSERT_TRUE(file.save("main", saved(800, 640, WindowPosition{1, 2})).ok());
  EXPECT_EQ(file.load("main"), saved(800, 640, WindowPosition{1, 2}));
}

TEST_F(WindowStateFileTest, UnwritablePlaceIsAnErrorNotACrash) {
  // A regular file where the folder should be.
  const auto blocker = write("x");
  // The path runs through a regular file, so the folder cannot be created, whatever rights the
  // test runs with.
  const quorvel::WindowStateFile file((blocker / "window-state.ini").string());
  const auto result = file.save("main", saved(800, 640, std::nullopt));
  ASSERT_FALSE(result.ok());
  // The message has to name the path concerned, so that the reader can tell where saving failed.
  EXPECT_NE(result.error().message.find(blocker.string()), std::string::npos)
      << result.error().message;
}

}  // namespace
