#include "measure/ImageFile.h"

#include <fitsio.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "errors/Exception.h"

namespace quorvel::measure {

namespace {

// Why a file is not an image, each said once.
constexpr const char kEmptyFile[] = "the file is empty";
constexpr const char kTruncatedFits[] = "the file is truncated: it ends before the image data its FITS header announces";
constexpr const char kNoFitsImage[] = "the FITS file holds no image";
constexpr const char kNoPixels[] = "the image has no pixels";
constexpr const char kUnknownFormat[] = "not an image in any format this program reads";
constexpr const char kTooLarge[] = "the image is too large";

[[noreturn]] void Fail(const std::string& path, const std::string& reason) { throw EImageError(path + ": " + reason); }

// ---------------------------------------------------------------------------
// Which reader

enum class FileKind { Fits, Other };

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// By content, since a file's name may not say what it holds: a FITS file
// starts with "SIMPLE  =" in its first card, and CFITSIO unpacks a gzipped
// file itself (a gzipped file is taken for FITS: Qt reads none).
FileKind KindOfFile(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) Fail(path, std::strerror(errno));
  std::array<char, 9> start{};
  const std::size_t got = std::fread(start.data(), 1, start.size(), file.get());
  // A folder opens on Linux and fails only on reading (EISDIR).
  if (std::ferror(file.get())) Fail(path, std::strerror(errno));
  if (got == 0) Fail(path, kEmptyFile);
  constexpr std::string_view kFitsStart = "SIMPLE  =";
  const std::string_view head(start.data(), got);
  if (head == kFitsStart) return FileKind::Fits;
  if (got >= 2 && static_cast<unsigned char>(head[0]) == 0x1f && static_cast<unsigned char>(head[1]) == 0x8b) {
    return FileKind::Fits;
  }
  return FileKind::Other;
}

// ---------------------------------------------------------------------------
// FITS

struct FitsCloser {
  void operator()(fitsfile* file) const {
    int status = 0;
    fits_close_file(file, &status);
  }
};
using FitsFile = std::unique_ptr<fitsfile, FitsCloser>;

// CFITSIO keeps its messages on a stack of its own that only its caller
// empties; a failed keyword look-up leaves one too.
struct FitsMessagesCleared {
  FitsMessagesCleared() = default;
  FitsMessagesCleared(const FitsMessagesCleared&) = delete;
  FitsMessagesCleared& operator=(const FitsMessagesCleared&) = delete;
  ~FitsMessagesCleared() { fits_clear_errmsg(); }
};

[[noreturn]] void FailFits(const std::string& path, int status) {
  // A read past the file's end: the header announced more data than there is.
  if (status == READ_ERROR || status == END_OF_FILE) Fail(path, kTruncatedFits);
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  Fail(path, std::string("the FITS file cannot be read: ") + text);
}

// A header value that is a positive finite number; anything else (missing,
// text, zero, negative) counts as absent.
std::optional<double> PositiveKey(fitsfile* file, const char* name) {
  double value = 0;
  int status = 0;
  if (fits_read_key(file, TDOUBLE, name, &value, nullptr, &status) != 0) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

double KeyOr(fitsfile* file, const char* name, double absent) {
  double value = 0;
  int status = 0;
  if (fits_read_key(file, TDOUBLE, name, &value, nullptr, &status) != 0 || !std::isfinite(value)) return absent;
  return value;
}

std::string FormatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The size of one pixel of this image. Capture programs write XPIXSZ and
// YPIXSZ with the binning already applied: the size of one pixel of the image
// as stored. PIXSIZE1 and PIXSIZE2 give the sensor's own, unbinned pixel, so
// they are multiplied by XBINNING and YBINNING (1 where absent). The X keyword
// of a pair decides whether the pair is used; a missing Y size takes the X
// size, as pixels are square unless the header says otherwise.
void ReadPixelSize(fitsfile* file, ImageFacts& facts) {
  if (const auto x = PositiveKey(file, "XPIXSZ")) {
    const auto y = PositiveKey(file, "YPIXSZ");
    facts.PixelWidth = *x;
    facts.PixelHeight = y.value_or(*x);
    facts.PixelSizeSource = y ? "XPIXSZ, YPIXSZ" : "XPIXSZ";
    return;
  }
  if (const auto x = PositiveKey(file, "PIXSIZE1")) {
    const auto y = PositiveKey(file, "PIXSIZE2");
    const double xBinning = PositiveKey(file, "XBINNING").value_or(1);
    const double yBinning = PositiveKey(file, "YBINNING").value_or(1);
    facts.PixelWidth = *x * xBinning;
    facts.PixelHeight = y.value_or(*x) * yBinning;
    facts.PixelSizeSource = y ? "PIXSIZE1, PIXSIZE2" : "PIXSIZE1";
    if (xBinning == yBinning && xBinning != 1) {
      facts.PixelSizeSource += " x binning " + FormatNumber(xBinning);
    } else if (xBinning != yBinning) {
      facts.PixelSizeSource += " x binning " + FormatNumber(xBinning) + "x" + FormatNumber(yBinning);
    }
  }
}

// The largest value integer data of `bitpix` bits can hold once scaled.
double IntegerCeiling(int bitpix, double zero, double scale) {
  double lowest = 0, highest = 0;
  switch (bitpix) {
    case BYTE_IMG: lowest = 0, highest = 255; break;
    case SHORT_IMG: lowest = INT16_MIN, highest = INT16_MAX; break;
    case LONG_IMG: lowest = INT32_MIN, highest = static_cast<double>(INT32_MAX); break;
    default: lowest = static_cast<double>(INT64_MIN), highest = static_cast<double>(INT64_MAX); break;
  }
  return zero + scale * (scale >= 0 ? highest : lowest);
}

double LargestFiniteValue(const std::vector<float>& pixels) {
  float largest = 0;
  bool found = false;
  for (const float value : pixels) {
    if (std::isfinite(value) && (!found || value > largest)) largest = value, found = true;
  }
  return largest;
}

// For integer data the range of its type after BZERO and BSCALE, for
// floating-point data the largest value it holds; SATURATE, where the header
// gives it, is the camera's own clipping level below that.
double CeilingOf(fitsfile* file, int bitpix, const std::vector<float>& pixels) {
  const auto saturate = PositiveKey(file, "SATURATE");
  if (bitpix < 0) return saturate ? *saturate : LargestFiniteValue(pixels);
  const double ceiling = IntegerCeiling(bitpix, KeyOr(file, "BZERO", 0), KeyOr(file, "BSCALE", 1));
  return saturate ? std::min(*saturate, ceiling) : ceiling;
}

// The image HDU to read and its shape.
struct FitsImageAt {
  int Hdu = 0;  // 1 is the primary HDU
  std::vector<LONGLONG> Axes;
};

// Moves to the first HDU holding an image of two or more axes, all of them
// of non-zero length.
FitsImageAt FindFitsImage(const std::string& path, fitsfile* file) {
  bool emptyImageSeen = false;
  for (int hdu = 1;; ++hdu) {
    int type = 0, status = 0;
    if (fits_movabs_hdu(file, hdu, &type, &status) != 0) {
      if (status != END_OF_FILE) FailFits(path, status);
      Fail(path, emptyImageSeen ? kNoPixels : kNoFitsImage);
    }
    if (type != IMAGE_HDU) continue;
    int axisCount = 0;
    if (fits_get_img_dim(file, &axisCount, &status) != 0) FailFits(path, status);
    if (axisCount < 2) continue;
    std::vector<LONGLONG> axes(static_cast<std::size_t>(axisCount));
    if (fits_get_img_sizell(file, axisCount, axes.data(), &status) != 0) FailFits(path, status);
    if (std::all_of(axes.begin(), axes.end(), [](LONGLONG length) { return length > 0; })) return {hdu, axes};
    emptyImageSeen = true;
  }
}

std::string NoteFor(const FitsImageAt& at) {
  std::string note;
  if (at.Hdu > 1) note = "extension " + std::to_string(at.Hdu - 1);
  LONGLONG planes = 1;
  for (std::size_t axis = 2; axis < at.Axes.size(); ++axis) planes *= at.Axes[axis];
  if (planes > 1) note += (note.empty() ? "" : ", ") + std::string("the first plane of ") + std::to_string(planes);
  return note;
}

// Reads the first plane straight into the image's floats: CFITSIO applies
// BZERO and BSCALE and gives blanks (BLANK, or NaN in floating-point data) as
// the null value.
void ReadFirstPlane(const std::string& path, fitsfile* file, const FitsImageAt& at, Image& image) {
  if (at.Axes[0] > INT_MAX || at.Axes[1] > INT_MAX || at.Axes[0] * at.Axes[1] > INT_MAX) Fail(path, kTooLarge);
  image.Width = static_cast<int>(at.Axes[0]);
  image.Height = static_cast<int>(at.Axes[1]);
  const LONGLONG count = at.Axes[0] * at.Axes[1];
  std::vector<LONGLONG> first(at.Axes.size(), 1);
  float blank = std::numeric_limits<float>::quiet_NaN();
  int anyBlank = 0, status = 0;
  // The plane's last pixel first: a header that announces more data than the
  // file holds fails here, before the memory for all of it is taken.
  std::vector<LONGLONG> last = first;
  last[0] = at.Axes[0], last[1] = at.Axes[1];
  float lastValue = 0;
  if (fits_read_pixll(file, TFLOAT, last.data(), 1, &blank, &lastValue, &anyBlank, &status) != 0) {
    FailFits(path, status);
  }
  image.Pixels.resize(static_cast<std::size_t>(count));
  if (fits_read_pixll(file, TFLOAT, first.data(), count, &blank, image.Pixels.data(), &anyBlank, &status) != 0) {
    FailFits(path, status);
  }
}

ImageFile ReadFits(const std::string& path) {
  const FitsMessagesCleared cleared;  // declared first: left behind by closing too
  fitsfile* opened = nullptr;
  int status = 0;
  // The disk-file form takes the name as it is, without CFITSIO's extended
  // syntax, in which brackets in a name would select parts of the file.
  if (fits_open_diskfile(&opened, path.c_str(), READONLY, &status) != 0) {
    if (opened) FitsCloser{}(opened);
    FailFits(path, status);
  }
  const FitsFile file(opened);
  const FitsImageAt at = FindFitsImage(path, file.get());

  ImageFile read;
  read.Facts.FirstRowAtBottom = true;
  read.Facts.Note = NoteFor(at);
  ReadFirstPlane(path, file.get(), at, read.Pixels);
  int bitpix = 0;
  if (fits_get_img_type(file.get(), &bitpix, &status) != 0) FailFits(path, status);
  read.Pixels.Ceiling = CeilingOf(file.get(), bitpix, read.Pixels.Pixels);
  ReadPixelSize(file.get(), read.Facts);
  read.Facts.FocalLength = PositiveKey(file.get(), "FOCALLEN");
  return read;
}

// ---------------------------------------------------------------------------
// Everything else, through Qt's image readers

// Qt refuses by default to decode more than 128 MB, which a 16-megapixel
// colour image of 16 bits a channel (8 bytes a pixel) already reaches. The
// limit is Qt's one setting for the whole program, raised for this read only.
constexpr int kLargestDecodedImageMegabytes = 2047;

class AllocationLimitRaised {
 public:
  AllocationLimitRaised() : previous_(QImageReader::allocationLimit()) {
    if (previous_ != 0) QImageReader::setAllocationLimit(std::max(previous_, kLargestDecodedImageMegabytes));
  }
  AllocationLimitRaised(const AllocationLimitRaised&) = delete;
  AllocationLimitRaised& operator=(const AllocationLimitRaised&) = delete;
  ~AllocationLimitRaised() { QImageReader::setAllocationLimit(previous_); }

 private:
  int previous_;
};

bool HasMoreThanEightBitsAChannel(QImage::Format format) {
  switch (format) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied: return true;
    default: return false;
  }
}

template <class Level>
void CopyGreyLevels(const QImage& grey, Image& image) {
  image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
  float* out = image.Pixels.data();
  for (int row = 0; row < image.Height; ++row) {
    const auto* levels = reinterpret_cast<const Level*>(grey.constScanLine(row));
    out = std::copy(levels, levels + image.Width, out);
  }
}

ImageFile ReadWithQt(const std::string& path) {
  QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);  // the rows as the file stores them
  QImage decoded;
  {
    const AllocationLimitRaised raised;
    decoded = reader.read();
  }
  if (decoded.isNull()) {
    if (reader.error() == QImageReader::UnsupportedFormatError) Fail(path, kUnknownFormat);
    Fail(path, "the image cannot be read: " + reader.errorString().toStdString());
  }
  if (decoded.width() <= 0 || decoded.height() <= 0) Fail(path, kNoPixels);

  ImageFile read;
  Image& image = read.Pixels;
  image.Width = decoded.width();
  image.Height = decoded.height();
  // Qt's own luminance; converted in place where Qt can, so that the decoded
  // colour image and its grey copy are not both held longer than needed.
  if (HasMoreThanEightBitsAChannel(decoded.format())) {
    decoded.convertTo(QImage::Format_Grayscale16);
    image.Ceiling = 65535;
    CopyGreyLevels<std::uint16_t>(decoded, image);
  } else {
    decoded.convertTo(QImage::Format_Grayscale8);
    image.Ceiling = 255;
    CopyGreyLevels<std::uint8_t>(decoded, image);
  }
  return read;
}

std::string BuildImageFileFilter() {
  std::string patterns = "*.fits *.fit *.fts *.fz *.fits.gz *.fit.gz *.fts.gz";
  // Qt's formats as this machine's plugins give them (no TIFF without its
  // plugin); their names are their files' extensions.
  std::set<std::string> qtFormats;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) qtFormats.insert(format.toLower().toStdString());
  for (const std::string& format : qtFormats) patterns += " *." + format;
  return "Images (" + patterns + ");;All files (*)";
}

}  // namespace

ImageFile ReadImageFile(const std::string& path) {
  return KindOfFile(path) == FileKind::Fits ? ReadFits(path) : ReadWithQt(path);
}

std::string_view ImageFileFilter() {
  static const std::string filter = BuildImageFileFilter();
  return filter;
}

}  // namespace quorvel::measure
