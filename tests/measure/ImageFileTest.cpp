// Reading image files: FITS files written here with CFITSIO, other formats
// with Qt's writers, and broken files of every kind. The test program has no
// Qt application object, like the command that reads images through it.

#include "measure/ImageFile.h"

#include <dirent.h>
#include <fitsio.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRgba64>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "tests/measure/FitsWriting.h"

namespace quorvel::test {
namespace {

using measure::ImageFile;
using measure::ReadImageFile;

// Used only for expected values: NaN never compares equal, so such pixels are checked with
// std::isnan rather than by value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The ceiling expected from floating-point data without a usable SATURATE. It is also stored as a
// pixel in one case, to be read back as NaN.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// CFITSIO's message stack is empty: the reader left nothing on it.
bool FitsMessagesLeft() {
  char message[FLEN_ERRMSG];
  // fits_read_errmsg pops the oldest message and returns nonzero only if there was one. Clearing
  // the rest afterwards empties the stack, so each check sees only what was left since the
  // previous check, and one case's leftovers never fail the next.
  const bool left = fits_read_errmsg(message) != 0;
  fits_clear_errmsg();
  return left;
}

class ImageFileTest : public ::testing::Test {
 protected:
  // Each test gets a new folder, and the folder's destructor deletes it with every file the test
  // wrote.
  TemporaryFolder folder_;
};

// ---------------------------------------------------------------------------
// FITS values

struct ValueCase {
  int bitpix;
  std::vector<FitsKeyword> keywords;
  std::vector<double> stored;    // a 2 x 2 image, as stored
  std::vector<double> expected;  // as read: scaled, blanks NaN
  // The Pixels.Ceiling the reader must report, in the scaled units of the expected values.
  double ceiling;
  const char* why;
};

// Each case is read as physical = BZERO + BSCALE × stored. For example, with BZERO 100 and BSCALE
// 0.5, stored 3 gives 101.5 and stored 32767 gives 16483.5, which is also the ceiling. With BSCALE
// −1, stored −32768 gives 32768, the highest value, so it becomes the ceiling.
TEST_F(ImageFileTest, FitsValuesAreScaledByCfitsioWithBlanksAsNaN) {
  // clang-format off
  const ValueCase cases[] = {
      {BYTE_IMG, {}, {0, 1, 128, 255}, {0, 1, 128, 255}, 255, "8-bit data, unsigned by definition"},
      {BYTE_IMG, {{"BLANK", 255.0}}, {0, 7, 255, 254}, {0, 7, kNaN, 254}, 255, "an 8-bit blank"},
      {SHORT_IMG, {}, {-32768, -1, 0, 32767}, {-32768, -1, 0, 32767}, 32767, "signed 16-bit"},
      {SHORT_IMG, {{"BZERO", 32768.0}}, {-32768, -1, 0, 32767}, {0, 32767, 32768, 65535}, 65535,
       "unsigned 16-bit, as cameras write it"},
      {SHORT_IMG, {{"BZERO", 32768.0}, {"BLANK", -32768.0}}, {-32768, -1, 0, 32767}, {kNaN, 32767, 32768, 65535},
       65535, "BLANK is compared with the stored value, before BZERO"},
      {SHORT_IMG, {{"BZERO", 100.0}, {"BSCALE", 0.5}}, {-2, 0, 3, 32767}, {99, 100, 101.5, 16483.5}, 16483.5,
       "BSCALE and BZERO together; the ceiling scaled too"},
      {SHORT_IMG, {{"BSCALE", -1.0}}, {-32768, 0, 1, 32767}, {32768, 0, -1, -32767}, 32768,
       "a negative BSCALE turns the lowest stored value into the highest"},
      {LONG_IMG, {}, {-2147483648.0, -1, 16777216, 16777217}, {-2147483648.0, -1, 16777216, 16777216},
       2147483647.0, "signed 32-bit; above 2^24 a float keeps every other integer"},
      {LONG_IMG, {{"BZERO", 2147483648.0}}, {-2147483648.0, -2147483647.0, -2147483548.0, 0},
       {0, 1, 100, 2147483648.0}, 4294967295.0, "unsigned 32-bit"},
      {LONGLONG_IMG, {}, {-5, 0, 5, 1099511627776.0}, {-5, 0, 5, 1099511627776.0}, 9223372036854775807.0,
       "64-bit integers"},
      {FLOAT_IMG, {{"BZERO", 10.0}, {"BSCALE", 2.0}}, {kNaN, 0.5, -1.25, 3e5}, {kNaN, 11, 7.5, 600010}, kInfinity,
       "floats: NaN is the blank; no ceiling is known, so no star counts as clipped"},
      {DOUBLE_IMG, {{"BSCALE", 0.25}}, {1e10, -8, kNaN, kInfinity}, {2.5e9, -2, kNaN, kNaN}, kInfinity,
       "doubles, read as floats; CFITSIO takes an infinity for a blank too"},
      {SHORT_IMG, {{"BZERO", 32768.0}, {"SATURATE", 60000.0}}, {0, 1, 2, 3}, {32768, 32769, 32770, 32771}, 60000,
       "SATURATE below the type's range is the camera's clipping level"},
      {SHORT_IMG, {{"BZERO", 32768.0}, {"SATURATE", 70000.0}}, {0, 1, 2, 3}, {32768, 32769, 32770, 32771}, 65535,
       "SATURATE above it cannot be reached"},
      {SHORT_IMG, {{"BZERO", 32768.0}, {"SATURATE", std::string("high")}}, {0, 0, 0, 0}, {32768, 32768, 32768, 32768},
       65535, "a SATURATE that is not a number counts as absent"},
      {FLOAT_IMG, {{"SATURATE", 5000.0}}, {1, 2, 3, 4}, {1, 2, 3, 4}, 5000, "SATURATE for floating-point data"},
  };
  // clang-format on
  for (const ValueCase& c : cases) {
    // Every case reuses one name; WriteFits prefixes "!" so CFITSIO replaces the previous case's
    // file.
    const std::string path = folder_.File("values.fits");
    WriteFits(path, FitsImage(c.bitpix, {2, 2}, c.stored, c.keywords));
    const ImageFile read = ReadImageFile(path);
    // ASSERT returns from the whole test body, so a wrong size ends all remaining cases before
    // pixels are indexed.
    ASSERT_EQ(read.Pixels.Width, 2) << c.why;
    ASSERT_EQ(read.Pixels.Height, 2) << c.why;
    ASSERT_EQ(read.Pixels.Pixels.size(), 4u) << c.why;
    for (std::size_t i = 0; i < 4; ++i) {
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(read.Pixels.Pixels[i])) << c.why << ", pixel " << i;
      } else {
        // The reader yields floats, so the expected double is cast the same way; 101.5 and 16483.5
        // are exact in a float.
        EXPECT_EQ(read.Pixels.Pixels[i], static_cast<float>(c.expected[i])) << c.why << ", pixel " << i;
      }
    }
    EXPECT_EQ(read.Pixels.Ceiling, c.ceiling) << c.why;
    // FITS images report their first stored row as the bottom one; Qt's formats report false.
    EXPECT_TRUE(read.Facts.FirstRowAtBottom) << c.why;
    EXPECT_EQ(read.Facts.Note, "") << c.why << ": the primary HDU's one 2-D image";
    // A read that succeeds must not leave CFITSIO messages behind, even when a keyword such as
    // SATURATE was absent.
    EXPECT_FALSE(FitsMessagesLeft()) << c.why;
  }
}

// Columns along x, the file's first stored row first.
TEST_F(ImageFileTest, FitsPixelsKeepTheFilesOrder) {
  const std::string path = folder_.File("order.fits");
  // Axes {3, 2} make a 3-wide, 2-high image; the six values are stored row after row.
  WriteFits(path, FitsImage(SHORT_IMG, {3, 2}, {1, 2, 3, 4, 5, 6}));
  const ImageFile read = ReadImageFile(path);
  ASSERT_EQ(read.Pixels.Width, 3);
  ASSERT_EQ(read.Pixels.Height, 2);
  // (2, 0) is the last column of the first row, i.e. the third stored value, so x runs fastest
  // within a stored row.
  EXPECT_EQ(read.Pixels.At(2, 0), 3);
  // (0, 1) is the first pixel of the second row, the fourth stored value.
  EXPECT_EQ(read.Pixels.At(0, 1), 4);
}

struct PlacementCase {
  // May carry CFITSIO syntax such as "[compress]", which only tells the writer how to write; the
  // reader gets the name without it.
  const char* name;  // CFITSIO's file name syntax may follow
  FitsImage image;
  // The Facts.Note the reader must give, saying which HDU or plane it took; empty for a plain 2-D
  // primary image.
  const char* note;
  const char* why;
};

TEST_F(ImageFileTest, FitsImageIsFoundWhereverTheFileKeepsIt) {
  // Three 3 × 2 planes: 1–6, 10–60 and 100–600. Every case must read only the first six values.
  // For shapes with fewer pixels, WriteFits cuts the vector to the pixel count; {3, 2, 1} keeps
  // just 1–6.
  const std::vector<double> cube = {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60, 100, 200, 300, 400, 500, 600};
  // clang-format off
  const PlacementCase cases[] = {
      {"cube.fits", FitsImage(SHORT_IMG, {3, 2, 3}, cube), "the first plane of 3",
       "a cube of three planes gives its first"},
      {"planes.fits", FitsImage(SHORT_IMG, {3, 2, 1, 2}, cube), "the first plane of 2",
       "four axes: the planes of the third and fourth counted together"},
      {"flat.fits", FitsImage(SHORT_IMG, {3, 2, 1}, cube), "",
       "a third axis of length 1 holds just one plane"},
      {"extension.fits", InExtension(FitsImage(SHORT_IMG, {3, 2}, cube)),
       "extension 1", "after an empty primary HDU"},
      {"extension-cube.fits",
       InExtension(FitsImage(SHORT_IMG, {3, 2, 3}, cube)),
       "extension 1, the first plane of 3", "both at once"},
      {"compressed.fits.fz[compress]", FitsImage(SHORT_IMG, {3, 2}, cube), "extension 1",
       "tile-compressed: CFITSIO shows the compressed table as an image"},
      {"compressed-unsigned.fz[compress]",
       FitsImage(SHORT_IMG, {3, 2}, cube, {{"BZERO", 32768.0}}), "extension 1",
       "tile-compressed unsigned 16-bit, the usual camera file packed"},
      {"gzipped.fits.gz", FitsImage(SHORT_IMG, {3, 2}, cube), "", "gzipped whole"},
  };
  // clang-format on
  for (const PlacementCase& c : cases) {
    const std::string name = c.name;
    WriteFits(folder_.File(name), c.image);
    // find returns npos when there is no '[', and substr then keeps the whole name, so only the
    // bracketed suffix is dropped.
    const std::string path = folder_.File(name.substr(0, name.find('[')));
    const ImageFile read = ReadImageFile(path);
    ASSERT_EQ(read.Pixels.Width, 3) << c.why;
    ASSERT_EQ(read.Pixels.Height, 2) << c.why;
    // Only the compressed-unsigned case has keywords, its one keyword being BZERO 32768. So stored
    // 1 must read as 32769, and the ceiling as 32768 + 32767 = 65535.
    const double zero = c.image.Keywords.empty() ? 0 : 32768;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(read.Pixels.Pixels[i], zero + cube[i]) << c.why << ", pixel " << i;
    }
    EXPECT_EQ(read.Pixels.Ceiling, zero + 32767) << c.why;
    // The note names both the extension and the plane count when both apply, joined by a comma.
    EXPECT_EQ(read.Facts.Note, c.note) << c.why;
    EXPECT_FALSE(FitsMessagesLeft()) << c.why;
  }
}

// A file is read for what it holds, whatever its name says.
TEST_F(ImageFileTest, TheReaderIsChosenByContent) {
  const std::string fitsAsPng = folder_.File("fits.png");
  // FirstRowAtBottom being true is what shows the FITS reader was chosen despite the .png name.
  WriteFits(fitsAsPng, FitsImage(SHORT_IMG, {2, 2}, {1, 2, 3, 4}));
  EXPECT_TRUE(ReadImageFile(fitsAsPng).Facts.FirstRowAtBottom) << "FITS named .png";

  const std::string gzipAsDat = folder_.File("packed.dat");
  // Written under a .gz name so that CFITSIO gzips it, then renamed, leaving only the content to
  // tell it is gzip.
  WriteFits(folder_.File("packed.fits.gz"), FitsImage(SHORT_IMG, {2, 2}, {1, 2, 3, 4}));
  std::filesystem::rename(folder_.File("packed.fits.gz"), gzipAsDat);
  // (1, 1) is the fourth stored value, 4.
  EXPECT_EQ(ReadImageFile(gzipAsDat).Pixels.At(1, 1), 4) << "gzipped FITS without .gz";

  const std::string pngAsFits = folder_.File("png.fits");
  QImage grey(2, 2, QImage::Format_Grayscale8);
  grey.fill(77);
  // The format is given explicitly, since the .fits name would not select PNG.
  ASSERT_TRUE(QImageWriter(QString::fromStdString(pngAsFits), "png").write(grey));
  const ImageFile png = ReadImageFile(pngAsFits);
  // Qt's readers keep the top row first, which shows the PNG reader was used.
  EXPECT_FALSE(png.Facts.FirstRowAtBottom) << "PNG named .fits";
  EXPECT_EQ(png.Pixels.At(0, 0), 77);

  // CFITSIO's extended file name syntax would take "[1]" as extension 1
  // (so the file is written under another name).
  const std::string bracketed = folder_.File("image[1].fits");
  WriteFits(folder_.File("plain.fits"), FitsImage(SHORT_IMG, {2, 2}, {1, 2, 3, 4}));
  std::filesystem::rename(folder_.File("plain.fits"), bracketed);
  // (0, 1) is the third stored value, 3, which is only reached if the bracketed name was taken as
  // a plain file name rather than as an HDU selector.
  EXPECT_EQ(ReadImageFile(bracketed).Pixels.At(0, 1), 3) << "a name with brackets is only a name";
}

// ---------------------------------------------------------------------------
// Header facts

struct HeaderCase {
  std::vector<FitsKeyword> keywords;
  // Both empty means the reader must report neither pixel size.
  std::optional<double> width, height;
  // The exact PixelSizeSource text, naming the keywords used and any binning factor; empty when no
  // size was found.
  const char* source;
  std::optional<double> focalLength;
  const char* why;
};

// Sizes come from XPIXSZ/YPIXSZ as written, or else from PIXSIZE1/PIXSIZE2 times the binning. For
// example, PIXSIZE1 3.0 with XBINNING 3 and YBINNING 1 gives 9.0 by 3.0, with PIXSIZE2 taking
// PIXSIZE1's value.
TEST_F(ImageFileTest, HeaderGivesPixelSizeAndFocalLength) {
  using Text = std::string;
  // clang-format off
  const HeaderCase cases[] = {
      {{{"XPIXSZ", 3.76}, {"YPIXSZ", 3.76}}, 3.76, 3.76, "XPIXSZ, YPIXSZ", {}, "the image pixel as written"},
      {{{"XPIXSZ", 7.52}, {"YPIXSZ", 7.52}, {"XBINNING", 2.0}, {"YBINNING", 2.0}}, 7.52, 7.52, "XPIXSZ, YPIXSZ", {},
       "XPIXSZ has the binning in it already"},
      {{{"XPIXSZ", 4.0}, {"YPIXSZ", 5.0}}, 4.0, 5.0, "XPIXSZ, YPIXSZ", {}, "pixels need not be square"},
      {{{"XPIXSZ", 4.5}}, 4.5, 4.5, "XPIXSZ", {}, "a missing Y size takes the X size"},
      {{{"PIXSIZE1", 3.8}, {"PIXSIZE2", 3.8}}, 3.8, 3.8, "PIXSIZE1, PIXSIZE2", {}, "the sensor's pixel, unbinned"},
      {{{"PIXSIZE1", 3.8}, {"PIXSIZE2", 3.8}, {"XBINNING", 2.0}, {"YBINNING", 2.0}}, 7.6, 7.6,
       "PIXSIZE1, PIXSIZE2 x binning 2", {}, "the sensor's pixel times the binning"},
      {{{"PIXSIZE1", 3.0}, {"XBINNING", 3.0}, {"YBINNING", 1.0}}, 9.0, 3.0, "PIXSIZE1 x binning 3x1", {},
       "binning along x only; PIXSIZE2 missing takes PIXSIZE1"},
      {{{"PIXSIZE1", 2.4}, {"PIXSIZE2", 2.4}, {"XBINNING", 2.0}}, 4.8, 2.4, "PIXSIZE1, PIXSIZE2 x binning 2x1", {},
       "a missing YBINNING is 1"},
      {{{"PIXSIZE1", 5.0}, {"XBINNING", 0.0}, {"YBINNING", Text("two")}}, 5.0, 5.0, "PIXSIZE1", {},
       "a binning of 0 or of text is 1"},
      {{{"XPIXSZ", 6.0}, {"PIXSIZE1", 3.0}, {"XBINNING", 2.0}}, 6.0, 6.0, "XPIXSZ", {},
       "XPIXSZ first, PIXSIZE1 unused"},
      {{{"XPIXSZ", 0.0}, {"PIXSIZE1", 3.0}}, 3.0, 3.0, "PIXSIZE1", {}, "XPIXSZ of 0 is absent"},
      {{{"XPIXSZ", -4.0}, {"YPIXSZ", 4.0}}, {}, {}, "", {},
       "a negative XPIXSZ is absent, and YPIXSZ alone is not used"},
      {{{"XPIXSZ", Text("4.5um")}, {"PIXSIZE1", Text("n/a")}}, {}, {}, "", {}, "texts are not numbers"},
      {{{"XPIXSZ", Text("5.4")}}, 5.4, 5.4, "XPIXSZ", {},
       "a number in quotes is a number to CFITSIO"},
      {{{"FOCALLEN", 1000.0}}, {}, {}, "", 1000.0, "the focal length in millimetres"},
      {{{"FOCALLEN", 0.0}}, {}, {}, "", {}, "a focal length of 0 is unknown"},
      {{{"FOCALLEN", Text("long")}, {"XPIXSZ", 9.0}}, 9.0, 9.0, "XPIXSZ", {}, "a focal length of text is unknown"},
      {{}, {}, {}, "", {}, "a header that says nothing"},
  };
  // clang-format on
  for (const HeaderCase& c : cases) {
    const std::string path = folder_.File("header.fits");
    // The pixels are left empty, so they are all zero; only the header keywords differ between
    // cases.
    WriteFits(path, FitsImage(SHORT_IMG, {2, 2}, {}, c.keywords));
    const ImageFile read = ReadImageFile(path);
    if (c.width) {
      // ASSERT ends the test before the dereferences below if either size is missing.
      ASSERT_TRUE(read.Facts.PixelWidth && read.Facts.PixelHeight) << c.why;
      EXPECT_DOUBLE_EQ(*read.Facts.PixelWidth, *c.width) << c.why;
      EXPECT_DOUBLE_EQ(*read.Facts.PixelHeight, *c.height) << c.why;
    } else {
      EXPECT_FALSE(read.Facts.PixelWidth || read.Facts.PixelHeight) << c.why;
    }
    EXPECT_EQ(read.Facts.PixelSizeSource, c.source) << c.why;
    // Optionals compared whole: an empty expectation requires that no focal length was reported.
    EXPECT_EQ(read.Facts.FocalLength, c.focalLength) << c.why;
    EXPECT_FALSE(FitsMessagesLeft()) << c.why << ": the keywords not found left no message";
  }
}

TEST_F(ImageFileTest, HeaderFactsOfACompressedImage) {
  const std::string path = folder_.File("facts.fz");
  // The "[compress]" suffix makes the keywords sit in the compressed HDU's header, which the
  // reader must still find.
  WriteFits(path + "[compress]", FitsImage(SHORT_IMG, {2, 2}, {}, {{"XPIXSZ", 3.76}, {"FOCALLEN", 530.0}}));
  const ImageFile read = ReadImageFile(path);
  // Comparing an optional with a double fails when the optional is empty.
  EXPECT_EQ(read.Facts.PixelWidth, 3.76);
  EXPECT_EQ(read.Facts.FocalLength, 530.0);
}

// ---------------------------------------------------------------------------
// Files that are not images

int OpenFileCount() {
  int count = 0;
  // Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor is
  // counted in both calls, so only the difference between them matters.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Binary mode writes the bytes unchanged; the temporary stream closes at the end of the statement.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A FITS header block of these cards.
std::string Header(const std::vector<std::string>& cards) {
  std::string block;
  // Each card is padded to the 80-character card length. Cards must be at most 80 characters, and
  // at most 36 of them, so that both subtractions stay non-negative.
  for (const std::string& card : cards) block += card + std::string(80 - card.size(), ' ');
  // Padded to one 2880-byte FITS block.
  return block + std::string(2880 - block.size(), ' ');
}

TEST_F(ImageFileTest, BrokenFilesAreRefusedWithTheirReason) {
  const std::string missing = folder_.File("missing.fits");
  const std::string empty = folder_.File("empty.fits");
  WriteText(empty, "");
  const std::string truncated = folder_.File("truncated.fits");
  // 100 × 100 16-bit pixels are 20000 bytes of data after the 2880-byte header; cutting to 2880 +
  // 5000 keeps a quarter of them.
  WriteFits(truncated, FitsImage(SHORT_IMG, {100, 100}));
  std::filesystem::resize_file(truncated, 2880 + 5000);
  const std::string headerOnly = folder_.File("header-only.fits");
  WriteFits(headerOnly, FitsImage(SHORT_IMG, {100, 100}));
  std::filesystem::resize_file(headerOnly, 2880);
  const std::string truncatedCompressed = folder_.File("truncated.fz");
  WriteFits(truncatedCompressed + "[compress]", FitsImage(SHORT_IMG, {100, 100}));
  // Keeps two 2880-byte blocks and 100 bytes more of a file that holds a primary HDU and the
  // compressed image.
  std::filesystem::resize_file(truncatedCompressed, 2 * 2880 + 100);
  const std::string text = folder_.File("notes.txt");
  WriteText(text, "Vega and Altair, 34 degrees apart.\n");
  const std::string tables = folder_.File("tables.fits");
  WriteFitsTableOnly(tables);
  const std::string noPixels = folder_.File("no-pixels.fits");
  // With an axis of 0 the pixel count is 0, so WriteFits writes no values.
  WriteFits(noPixels, FitsImage(SHORT_IMG, {10, 0}));
  const std::string spectrum = folder_.File("spectrum.fits");
  // A single axis of 100 values.
  WriteFits(spectrum, FitsImage(FLOAT_IMG, {100}));
  const std::string endlessHeader = folder_.File("endless-header.fits");
  // Two cards with no END card, cut to 400 bytes, shorter than the one block a header needs.
  WriteText(endlessHeader, Header({"SIMPLE  =                    T", "BITPIX  =                   16"}).substr(0, 400));
  const std::string badHeader = folder_.File("bad-header.fits");
  // 17 is not one of the BITPIX values CFITSIO accepts, so opening fails with its own reason.
  WriteText(badHeader, Header({"SIMPLE  =                    T", "BITPIX  =                   17",
                               "NAXIS   =                    0", "END"}));
  const std::string folder = folder_.File("folder.fits");
  // A directory whose name ends in .fits.
  std::filesystem::create_directory(folder);

  // clang-format off
  const struct {
    std::string path;
    // Expected after the path and ": " in the error message.
    std::string reason;
    const char* why;
  } cases[] = {
      {missing, "No such file or directory", "the system's own words"},
      {folder, "Is a directory", "a folder opens but cannot be read"},
      {empty, "the file is empty", ""},
      {truncated, "the FITS file is truncated",
       "cut in the middle of the data"},
      {headerOnly, "the FITS file is truncated",
       "the header with no data at all"},
      {truncatedCompressed, "the FITS file is truncated",
       "a compressed image cut short"},
      {text, "not an image in any format this program reads", "a text file"},
      {tables, "the FITS file holds no image", "a table and no image"},
      {spectrum, "the FITS file holds no image", "one axis is a spectrum, not an image"},
      {noPixels, "the image has no pixels", "an axis of length 0"},
      {endlessHeader, "the FITS file is truncated",
       "cut in the header"},
      {badHeader, "the FITS file cannot be read: illegal BITPIX keyword value",
       "a FITS file CFITSIO cannot read: its reason"},
  };
  // clang-format on
  const int filesOpenBefore = OpenFileCount();
  for (const auto& c : cases) {
    try {
      // Must throw EImageError. Any other exception escapes the catch and fails the test.
      ReadImageFile(c.path);
      ADD_FAILURE() << c.path << " was read: " << c.why;
    } catch (const EImageError& error) {
      EXPECT_EQ(error.Message(), c.path + ": " + c.reason) << c.why;
    }
    EXPECT_FALSE(FitsMessagesLeft()) << c.why;
  }
  // Counted once after all cases, so every opened file must be closed on every failure path.
  EXPECT_EQ(OpenFileCount(), filesOpenBefore) << "every file opened was closed";
}

// ---------------------------------------------------------------------------
// Qt's formats

struct QtCase {
  const char* name;
  const char* format;
  // The QImage format the pattern is built in, which decides the file's bit depth and whether it
  // is grey or colour.
  QImage::Format pixels;
  double ceiling;
  int tolerance;  // grey levels the writer may change (JPEG is lossy)
  const char* why;
};

// 16 x 16: the top eight rows grey, a different level in every pixel, from 0
// up to nearly the ceiling; then two black rows, which keep JPEG's smoothing
// of the colours from reaching the grey; then stripes two pixels wide of
// red, green, blue and white.
constexpr int kPatternSize = 16;
constexpr int kGreyRows = 8;
// Rows 10 to 15 hold the stripes; rows 8 and 9 stay black.
constexpr int kColourRows = 10;
enum Stripe { kRed, kGreen, kBlue, kWhite };
// Stripe i begins at column 2i. The four stripes repeat twice across the 16 columns.
int StripeColumn(Stripe stripe) { return 2 * stripe; }

int GreyLevel(int column, int row, double ceiling) {
  // Spreads the 128 grey pixels evenly below the ceiling. For example, 255 / 127 = 2 gives levels
  // 0 to 254, and 65535 / 127 = 516 gives 0 to 65532, each pixel distinct.
  const int step = static_cast<int>(ceiling) / (kPatternSize * kGreyRows - 1);
  return (row * kPatternSize + column) * step;
}

// Written pixel by pixel in the file's own format, as no conversion of
// Qt's is exact for every one (its 16-bit grey conversion is not).
QImage TestPattern(QImage::Format format, double ceiling) {
  QImage image(kPatternSize, kPatternSize, format);
  image.fill(Qt::black);
  for (int row = 0; row < kPatternSize; ++row) {
    for (int column = 0; column < kPatternSize; ++column) {
      // Rows from 8 on get grey 0, so the grey formats hold only black below the grey rows.
      const int grey = row < kGreyRows ? GreyLevel(column, row, ceiling) : 0;
      const int full = static_cast<int>(ceiling);
      // Two columns per stripe, cycling every eight: column 5 gives 2 (blue) and column 9 gives 0
      // (red).
      const Stripe stripe = static_cast<Stripe>(column / 2 % 4);
      const bool coloured = row >= kColourRows;
      // The bool converts to 0 or 1, so each channel is either 0 or the full ceiling.
      const int red = coloured ? (stripe == kRed || stripe == kWhite) * full : grey;
      const int green = coloured ? (stripe == kGreen || stripe == kWhite) * full : grey;
      const int blue = coloured ? (stripe == kBlue || stripe == kWhite) * full : grey;
      switch (format) {
        case QImage::Format_Grayscale8: image.scanLine(row)[column] = static_cast<uchar>(grey); break;
        case QImage::Format_Grayscale16:
          // One 16-bit level per pixel, written straight into the scan line.
          reinterpret_cast<quint16*>(image.scanLine(row))[column] = static_cast<quint16>(grey);
          break;
        case QImage::Format_RGBX64:
          // Sixteen bits per channel with alpha at its maximum, so no value passes through an
          // 8-bit conversion.
          reinterpret_cast<QRgba64*>(image.scanLine(row))[column] =
              QRgba64::fromRgba64(static_cast<quint16>(red), static_cast<quint16>(green), static_cast<quint16>(blue),
                                  65535);
          break;
        // Reached by the RGB32 cases, whose ceiling is 255, matching qRgb's 8-bit channels.
        default: image.setPixel(column, row, qRgb(red, green, blue)); break;
      }
    }
  }
  return image;
}

TEST_F(ImageFileTest, QtFormatsGiveLuminanceWithoutAnApplicationObject) {
  // The reader must not need one.
  ASSERT_EQ(QCoreApplication::instance(), nullptr) << "the readers must work without one";
  const QtCase cases[] = {
      {"grey8.png", "png", QImage::Format_Grayscale8, 255, 0, "8-bit grey PNG"},
      {"grey16.png", "png", QImage::Format_Grayscale16, 65535, 0, "16-bit grey PNG"},
      {"colour8.png", "png", QImage::Format_RGB32, 255, 0, "8-bit colour PNG"},
      {"colour16.png", "png", QImage::Format_RGBX64, 65535, 0, "16-bit colour PNG"},
      {"colour8.jpg", "jpeg", QImage::Format_RGB32, 255, 2, "JPEG, lossy even at its best quality"},
  };
  for (const QtCase& c : cases) {
    const QImage pattern = TestPattern(c.pixels, c.ceiling);
    const std::string path = folder_.File(c.name);
    QImageWriter writer(QString::fromStdString(path), c.format);
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(pattern)) << c.why << ": " << writer.errorString().toStdString();

    const ImageFile read = ReadImageFile(path);
    ASSERT_EQ(read.Pixels.Width, kPatternSize) << c.why;
    ASSERT_EQ(read.Pixels.Height, kPatternSize) << c.why;
    // 255 for the 8-bit files and 65535 for the 16-bit ones, taken from the stored depth.
    EXPECT_EQ(read.Pixels.Ceiling, c.ceiling) << c.why;
    EXPECT_FALSE(read.Facts.FirstRowAtBottom) << c.why;
    EXPECT_EQ(read.Facts.Note, "") << c.why;
    for (int row = 0; row < kGreyRows; ++row) {
      for (int column = 0; column < kPatternSize; ++column) {
        // Only the grey rows are compared by level; JPEG's changes are allowed up to the case's
        // tolerance.
        EXPECT_NEAR(read.Pixels.At(column, row), GreyLevel(column, row, c.ceiling), c.tolerance)
            << c.why << " at " << column << ", " << row;
      }
    }
    // The grey images have no coloured stripes to test.
    if (pattern.isGrayscale()) continue;
    // Luminance weighs green most and blue least, whatever the exact weights.
    const auto level = [&read](Stripe stripe) { return read.Pixels.At(StripeColumn(stripe), kPatternSize - 1); };
    EXPECT_GT(level(kGreen), level(kRed)) << c.why;
    EXPECT_GT(level(kRed), level(kBlue)) << c.why;
    EXPECT_GT(level(kBlue), 0) << c.why;
    if (c.tolerance > 0) continue;  // JPEG keeps colour at half resolution: the stripes blur
    // White has every channel at the ceiling, so its luminance must equal the ceiling exactly.
    EXPECT_EQ(level(kWhite), c.ceiling) << c.why;
    if (c.ceiling > 255) {
      // If the weights sum to 1, the three primaries at 65535 add up to white's luminance only
      // when luminance is a weighted sum of the stored values.
      EXPECT_FLOAT_EQ(level(kRed) + level(kGreen) + level(kBlue), level(kWhite))
          << c.why << ": linear in the stored values, no sRGB curve";
    }
  }
}

TEST_F(ImageFileTest, Tiff16BitGrey) {
  if (!QImageReader::supportedImageFormats().contains("tiff")) {
    // The test is skipped, not failed, when Qt cannot read TIFF.
    GTEST_SKIP() << "Qt's TIFF plugin (qt6-image-formats-plugins) is not installed here, so TIFF cannot be read";
  }
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  const std::string path = folder_.File("grey16.tif");
  QImage image(5, 3, QImage::Format_Grayscale16);
  for (int row = 0; row < 3; ++row) {
    auto* levels = reinterpret_cast<quint16*>(image.scanLine(row));
    for (int column = 0; column < 5; ++column) {
      // The level is 1000 × row + column, plus 60000 in the last column. So (1, 2) is 2001, and
      // (4, 1) is 61004, above both 8 bits and the signed 16-bit range.
      levels[column] = static_cast<quint16>(1000 * row + 60000 * (column == 4) + column);
    }
  }
  QImageWriter writer(QString::fromStdString(path), "tiff");
  ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  const ImageFile read = ReadImageFile(path);
  ASSERT_EQ(read.Pixels.Width, 5);
  ASSERT_EQ(read.Pixels.Height, 3);
  EXPECT_EQ(read.Pixels.Ceiling, 65535);
  EXPECT_EQ(read.Pixels.At(1, 2), 2001);
  EXPECT_EQ(read.Pixels.At(4, 1), 61004) << "all 16 bits kept";
}

TEST(ImageFileFilter, OffersEveryReaderAndAllFiles) {
  const std::string filter(measure::ImageFileFilter());
  const std::string head = "Images (", tail = ");;All files (*)";
  // rfind starting at position 0 returns 0 only when the filter begins with head.
  ASSERT_EQ(filter.rfind(head, 0), 0u) << filter;
  ASSERT_EQ(filter.substr(filter.size() - tail.size()), tail) << filter;
  std::set<std::string> patterns;
  // The part between the two fixed texts is split on whitespace into single patterns.
  std::istringstream list(filter.substr(head.size(), filter.size() - head.size() - tail.size()));
  for (std::string pattern; list >> pattern;) patterns.insert(pattern);
  for (const char* pattern : {"*.fits", "*.fit", "*.fts", "*.fz", "*.fits.gz", "*.png", "*.jpg", "*.jpeg"}) {
    EXPECT_TRUE(patterns.count(pattern)) << pattern << " in " << filter;
  }
  const bool tiff = QImageReader::supportedImageFormats().contains("tiff");
  // Both TIFF patterns or neither, following whether Qt lists a TIFF reader.
  EXPECT_EQ(patterns.count("*.tif") + patterns.count("*.tiff"), tiff ? 2u : 0u)
      << "TIFF exactly where Qt reads it: " << filter;
}

}  // namespace
}  // namespace quorvel::test
