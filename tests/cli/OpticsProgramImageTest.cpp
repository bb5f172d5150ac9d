// The real quorvel-optics measuring instead of typing: the stars' centres on
// an image from rough positions, the pixel size from its header, the
// separation from catalogue positions; the lines it prints before the results,
// and every way this goes wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "OpticsProgram.h"
#include "tests/measure/FitsWriting.h"
#include "tests/measure/SyntheticSky.h"

namespace quorvel::test {
namespace {

using testing::Eq;
using testing::HasSubstr;
using testing::StartsWith;

// Two stars bright enough (1000 sigma) for their centres to be known to a few
// thousandths of a pixel, whose focal length with 9 um pixels and 2' 30" lands
// far from any rounding edge: 3777.007 mm, f/18.885 at 200 mm.
constexpr int kWidth = 480, kHeight = 360;
// Both stars share one width and peak. Their separation, dx 251.75 and dy 172.52, is sqrt(63378 +
// 29763) = 305.19 pixels, and the expected image scale and focal length in the first test follow
// from it.
const SyntheticStar kStar1{120.37, 95.62, 3.5, FluxForPeak(10000, 3.5)};
const SyntheticStar kStar2{372.12, 268.14, 3.5, FluxForPeak(10000, 3.5)};

// Renders the stars on a kWidth x kHeight sky and writes the pixels as a float FITS image carrying
// the given header keywords. Every file in this suite has the same size, so the expected field of
// view depends only on the image scale.
void WriteSky(const std::string& path, std::vector<FitsKeyword> keywords, std::vector<SyntheticStar> stars) {
  SkySettings sky;
  sky.Width = kWidth;
  sky.Height = kHeight;
  const measure::Image image = MakeSky(sky, stars);
  WriteFits(path,
            FitsImage(FLOAT_IMG, {kWidth, kHeight}, {image.Pixels.begin(), image.Pixels.end()}, std::move(keywords)));
}

// The three images are written once for the whole suite and shared by every test. The path helpers
// work only between SetUpTestSuite and TearDownTestSuite, while folder_ is set.
class OpticsProgramImage : public testing::Test {
 protected:
  // Writes three images. The first is the plain case with a 9 um pixel size in both axes. The
  // second is the same sky with no keywords. The third gives star 2 ten times the flux and adds a
  // SATURATE level of 40000; its header has XPIXSZ but no YPIXSZ.
  static void SetUpTestSuite() {
    // Owned raw and deleted in TearDownTestSuite, so the files last until the last test in the
    // suite has run.
    folder_ = new TemporaryFolder;
    WriteSky(Stars(), {{"XPIXSZ", 9.0}, {"YPIXSZ", 9.0}}, {kStar1, kStar2});
    WriteSky(NoPixelSize(), {}, {kStar1, kStar2});
    SyntheticStar clipped = kStar2;
    clipped.Flux *= 10;
    WriteSky(Clipped(), {{"XPIXSZ", 9.0}, {"SATURATE", 40000.0}}, {kStar1, clipped});
  }
  static void TearDownTestSuite() { delete folder_; }
  // The kGerman cases need the generated locales. Asserting in SetUp stops the test before it runs
  // the child under a locale that is missing.
  void SetUp() override { ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test needs its generated locales"; }

  // The names are fixed inside the suite's temporary folder; a missing file is made by adding
  // ".missing" to Stars().
  static std::string Stars() { return folder_->File("stars.fits"); }
  static std::string NoPixelSize() { return folder_->File("no-pixel-size.fits"); }
  static std::string Clipped() { return folder_->File("clipped.fits"); }

  // The stars' rough positions, a few pixels off, and the rest of the plain
  // case.
  static std::vector<std::string> Measuring(const std::string& file, std::vector<std::string> more = {}) {
    // The rough positions are about 1.6 and 1.6 pixels off star 1 and 2.1 and 1.9 pixels off star
    // 2. The centring has to find the stars from there.
    std::vector<std::string> arguments = {"--aperture=200", "--image=" + file, "--star1=122,94", "--star2=370,270"};
    // Extra options go after the plain ones, so a case can add the separation, catalogue positions
    // or a pixel size to the same base.
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

 private:
  static TemporaryFolder* folder_;
};
// The static member's definition; it stays null until SetUpTestSuite runs.
TemporaryFolder* OpticsProgramImage::folder_ = nullptr;

// The output's lines.
std::vector<std::string> Lines(const std::string& text) {
  // std::getline drops each '\n', and a final newline gives no empty last line, so six printed
  // lines count as six.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "Star 1: 120.370 95.619", with `mark` as the decimal mark: the centre read
// back.
void ExpectStarLine(const std::string& line, int star, const SyntheticStar& truth, char mark) {
  // Everything after the first ':' holds the two coordinates, for example " 120.370 95.619".
  std::string numbers = line.substr(line.find(':') + 1);
  // Under a decimal comma, a point must not appear at all. Each comma is then turned into a point
  // so that the stream below can read the numbers.
  if (mark != '.') {
    ASSERT_EQ(numbers.find('.'), std::string::npos) << line;
    for (char& c : numbers) c = c == mark ? '.' : c;
  }
  std::istringstream in(numbers);
  double x = 0, y = 0;
  in >> x >> y;
  // rfind with position 0 only matches at the start, so this checks that the line begins with
  // "Star N: ".
  EXPECT_EQ(line.rfind("Star " + std::to_string(star) + ": ", 0), 0u) << line;
  // A hundredth of a pixel is far looser than the few thousandths the bright stars allow, yet
  // tight enough to catch rough positions being echoed back.
  EXPECT_NEAR(x, truth.X, 0.01) << line;
  EXPECT_NEAR(y, truth.Y, 0.01) << line;
  // Counts the characters after the last point, which belongs to y; " 95.619" gives 3. Only y's
  // decimals are checked this way.
  EXPECT_EQ(numbers.size() - numbers.find_last_of('.') - 1, 3u) << "three decimals: " << line;
}

// The separation is typed as 2' 30", that is 150". The locale and the standard input are both
// empty.
TEST_F(OpticsProgramImage, MeasuresTheStarsAndPrintsWhatItMeasuredBeforeTheResults) {
  const Finished finished = RunChild(OpticsCommand(Measuring(Stars(), {"--sep-min=2", "--sep-sec=30"})), "", "");
  // The error output is checked before the exit code is asserted, so a failure message shows even
  // when the run failed.
  EXPECT_EQ(finished.Err, "");
  ASSERT_EQ(finished.ExitCode, 0);
  const std::vector<std::string> lines = Lines(finished.Out);
  // Asserted rather than expected, so that the indexing below never goes past the end.
  ASSERT_EQ(lines.size(), 6u) << finished.Out;
  ExpectStarLine(lines[0], 1, kStar1, '.');
  ExpectStarLine(lines[1], 2, kStar2, '.');
  // 150" over the 305.19 pixels between the stars; 480 x 360 of them.
  EXPECT_EQ(lines[2], "Image scale (arcsec/pixel): 0.491");
  // 480 x 0.4915 / 60 = 3.93 and 360 x 0.4915 / 60 = 2.95, printed with one decimal as 3.9 and
  // 2.9.
  EXPECT_EQ(lines[3], "Field of view (arcmin): 3.9 x 2.9");
  // 0.009 mm x 206265 / 0.4915 arcsec per pixel gives 3777 mm.
  EXPECT_EQ(lines[4], "Equivalent Focal Length (mm): 3777")
      << "the true positions' focal length, its pixel size from XPIXSZ";
  // 3777.007 / 200 = 18.885, printed as 18.9.
  EXPECT_EQ(lines[5], "Overall Focal Ratio: 18.9");
}

// 2,5 minutes and 0 seconds is again 150", so the numbers match the plain run; only their decimal
// mark differs.
TEST_F(OpticsProgramImage, WithTheUsersDecimalComma) {
  const Finished finished = RunChild(OpticsCommand(Measuring(Stars(), {"--sep-min=2,5", "--sep-sec=0"})), kGerman, "");
  ASSERT_EQ(finished.ExitCode, 0) << finished.Err;
  const std::vector<std::string> lines = Lines(finished.Out);
  ASSERT_EQ(lines.size(), 6u) << finished.Out;
  ExpectStarLine(lines[0], 1, kStar1, ',');
  EXPECT_EQ(lines[2], "Image scale (arcsec/pixel): 0,491");
  EXPECT_EQ(lines[5], "Overall Focal Ratio: 18,9");
}

// Ten hours of right ascension is 150 degrees, so the second position is given in degrees on the
// same meridian as the first. The 2' 30" in declination is then the whole separation. Each row
// gives the name, arguments, locale, standard input, the stdout and stderr matchers, and the exit
// code.
TEST_F(OpticsProgramImage, OtherWaysOfMeasuringAndWhatGoesWrong) {
  // The catalogue positions of two stars 2' 30.00" apart along a meridian.
  const std::vector<std::string> catalogue = {"--ra1=10 00 00", "--dec1=+20 00 00", "--ra2=150", "--dec2=+20 02 30"};
  // clang-format off
  const Case cases[] = {
      {"the separation from catalogue positions gives the same results as typed",
       Measuring(Stars(), catalogue), "", "", HasSubstr("Equivalent Focal Length (mm): 3777\nOverall Focal Ratio: 18.9\n"),
       Eq(""), 0},
      {"catalogue positions without an image: the separation alone is measured",
       {"--aperture=200", "--x1=100", "--y1=100", "--x2=400", "--y2=500", "--pixel-x=9", "--pixel-y=9", catalogue[0],
        catalogue[1], catalogue[2], catalogue[3]},
       "", "", Eq("Equivalent Focal Length (mm): 6188\nOverall Focal Ratio: 30.9\n"), Eq(""), 0},
      {"a pixel size given on the command line counts over the header's",
       Measuring(Stars(), {"--sep-min=2", "--sep-sec=30", "--pixel-x=4.5", "--pixel-y=4.5"}), "", "",
       HasSubstr("Equivalent Focal Length (mm): 1889\n"), Eq(""), 0},
      {"a header without a pixel size, and none given",
       Measuring(NoPixelSize(), {"--sep-min=2", "--sep-sec=30"}), "", "", StartsWith("Star 1: "),
       Eq("quorvel-optics: " + NoPixelSize() + " gives no pixel size in its header: give it with --pixel-x and "
          "--pixel-y.\n"),
       1},
      {"a saturated star is measured, and said to be less certain",
       Measuring(Clipped(), {"--sep-min=2", "--sep-sec=30"}), "", "", HasSubstr("Overall Focal Ratio: 18.9\n"),
       Eq("quorvel-optics: star 2 is saturated: its centre is less certain\n"), 0},
      {"nothing near a rough position", {"--aperture=200", "--image=" + Stars(), "--star1=240,180", "--star2=370,270",
                                         "--sep-min=2", "--sep-sec=30"},
       "", "", Eq(""), StartsWith("quorvel-optics: star 1: No star stands out of the noise here (peak "), 1},
      {"both rough positions near one star: no image scale from no distance; the calculation's own results",
       {"--aperture=200", "--image=" + Stars(), "--star1=122,94", "--star2=123,95", "--sep-min=2", "--sep-sec=30"},
       "", "", AllOf(StartsWith("Star 1: "), Not(HasSubstr("Image scale")), HasSubstr("Equivalent Focal Length")),
       Eq(""), 0},
      {"a separation of nothing gives no image scale",
       Measuring(Stars(), {"--sep-min=0", "--sep-sec=0"}), "", "", AllOf(StartsWith("Star 1: "), Not(HasSubstr("Image scale"))),
       StartsWith("quorvel-optics: "), 1},
      {"a file that is not there", Measuring(Stars() + ".missing", {"--sep-min=2", "--sep-sec=30"}), "", "", Eq(""),
       Eq("quorvel-optics: " + Stars() + ".missing: No such file or directory.\n"), 1},
      {"a position that is no position", {"--aperture=200", "--image=" + Stars(), "--star1=122", "--star2=370,270",
                                          "--sep-min=2", "--sep-sec=30"},
       "", "", Eq(""), Eq("quorvel-optics: '122' is not a position X,Y.\n"), 1},
      {"under a decimal comma, a fraction in a position is ambiguous",
       {"--aperture=200", "--image=" + Stars(), "--star1=122,5,94", "--star2=370,270", "--sep-min=2", "--sep-sec=30"},
       kGerman, "", Eq(""),
       // (no full stop after a closing bracket, as in the window's error box)
       Eq("quorvel-optics: '122,5,94' is not a position X,Y (with a decimal comma, give whole pixels: 120,45)\n"), 1},
      {"a catalogue position that does not read",
       Measuring(Stars(), {"--ra1=25 00 00", "--dec1=0", "--ra2=0", "--dec2=0"}), "", "", Eq(""),
       Eq("quorvel-optics: '25 00 00' is not a right ascension.\n"), 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Command-line mistakes exit with 2 and add the kTryHelp line. Failed measurements exit with 1 and
// add nothing.
TEST_F(OpticsProgramImage, CommandLineMistakes) {
  // clang-format off
  const Case cases[] = {
      {"rough positions need an image", {"--aperture=200", "--star1=1,1", "--star2=2,2"}, "", "", Eq(""),
       Eq("quorvel-optics: option '--star1' needs '--image'\n" + kTryHelp), 2},
      {"an image measures the coordinates: typing one as well is a mistake",
       Measuring(Stars(), {"--sep-min=2", "--sep-sec=30", "--x1=5"}), "", "", Eq(""),
       Eq("quorvel-optics: option '--x1' cannot be used with '--image'\n" + kTryHelp), 2},
      {"catalogue positions measure the separation: typing it as well is a mistake",
       Measuring(Stars(), {"--sep-min=2", "--ra1=0"}), "", "", Eq(""),
       Eq("quorvel-optics: option '--sep-min' cannot be used with '--ra1'\n" + kTryHelp), 2},
      {"an image without the second star, and catalogue positions without the rest: all named",
       {"--aperture=200", "--image=x.fits", "--star1=1,1", "--ra1=0"}, "", "", Eq(""),
       Eq("quorvel-optics: missing options '--star2', '--dec1', '--ra2', '--dec2'\n" + kTryHelp), 2},
      {"a batch measures nothing", {"--batch", "--image=x.fits"}, "", "", Eq(""),
       Eq("quorvel-optics: option '--batch' takes no input options, but '--image' was given\n" + kTryHelp), 2},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Only fragments are checked: the measuring usage line, the catalogue options and the header
// keyword the pixel size is read from.
TEST_F(OpticsProgramImage, HelpDescribesMeasuring) {
  const Finished finished = RunChild(OpticsCommand({"--help"}), "", "");
  EXPECT_THAT(finished.Out, HasSubstr("--image=FILE --star1=X,Y --star2=X,Y"));
  EXPECT_THAT(finished.Out, HasSubstr("  --ra1=RA "));
  EXPECT_THAT(finished.Out, HasSubstr("XPIXSZ"));
}

}  // namespace
}  // namespace quorvel::test
