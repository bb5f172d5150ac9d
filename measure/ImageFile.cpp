#include "measure/ImageFile.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QRgba64>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "errors/Exception.h"
#include "measure/FitsLibrary.h"

namespace quorvel::measure {

namespace {

// Why a file is not an image, each said once.
constexpr const char kEmptyFile[] = "the file is empty";
constexpr const char kTruncatedFits[] = "the FITS file is truncated";
constexpr const char kNoFitsImage[] = "the FITS file holds no image";
constexpr const char kNoPixels[] = "the image has no pixels";
constexpr const char kUnknownFormat[] = "not an image in any format this program reads";
constexpr const char kTooLarge[] = "the image is too large";

[[noreturn]] void Fail(const std::string& path, const std::string& reason) { throw EImageError(path + ": " + reason); }

// The system's own words for an error number ("No such file or directory").
std::string SystemReason(int error) { return std::generic_category().message(error); }

// ---------------------------------------------------------------------------
// Which reader

enum class FileKind { Fits, GzippedFits, Other };

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// By content, since a file's name may not say what it holds: a FITS file
// starts with "SIMPLE  =" in its first card, and CFITSIO unpacks a gzipped
// file itself (a gzipped file is taken for FITS: Qt reads none).
FileKind KindOfFile(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) Fail(path, SystemReason(errno));
  std::array<char, 9> start{};
  const std::size_t got = std::fread(start.data(), 1, start.size(), file.get());
  // A folder opens on Linux and fails only on reading (EISDIR).
  if (std::ferror(file.get())) Fail(path, SystemReason(errno));
  if (got == 0) Fail(path, kEmptyFile);
  constexpr std::string_view kFitsStart = "SIMPLE  =";
  const std::string_view head(start.data(), got);
  if (head == kFitsStart) return FileKind::Fits;
  if (got >= 2 && static_cast<unsigned char>(head[0]) == 0x1f && static_cast<unsigned char>(head[1]) == 0x8b) {
    return FileKind::GzippedFits;
  }
  return FileKind::Other;
}

// ---------------------------------------------------------------------------
// FITS

// CFITSIO's functions. ReadFits makes sure first that the library is there,
// so that its absence is reported with the file's name.
const FitsFunctions& Cfitsio() {
  std::string why;
  const FitsFunctions* const functions = LoadFitsFunctions(why);
  if (functions == nullptr) throw EImageError("CFITSIO cannot be loaded: " + why);
  return *functions;
}

struct FitsCloser {
  void operator()(fitsfile* file) const {
    int status = 0;
    Cfitsio().fits_close_file(file, &status);
  }
};
using FitsFile = std::unique_ptr<fitsfile, FitsCloser>;

// CFITSIO keeps its messages on a stack of its own that only its caller
// empties; a failed keyword look-up leaves one too.
struct FitsMessagesCleared {
  FitsMessagesCleared() = default;
  FitsMessagesCleared(const FitsMessagesCleared&) = delete;
  FitsMessagesCleared& operator=(const FitsMessagesCleared&) = delete;
  ~FitsMessagesCleared() { Cfitsio().fits_clear_errmsg(); }
};

// An open FITS file, with what is needed to say why it fails.
struct FitsReading {
  const std::string& Path;
  fitsfile* File;
  // Its size, unless CFITSIO unpacked it from a gzipped file.
  std::optional<std::uintmax_t> SizeOnDisk;

  [[noreturn]] void Fail(int status) const {
    if (IsTruncated(status)) measure::Fail(Path, kTruncatedFits);
    char text[FLEN_STATUS] = {};
    Cfitsio().fits_get_errstatus(status, text);
    measure::Fail(Path, std::string("the FITS file cannot be read: ") + text);
  }

 private:
  // A read past the file's end, or a failure in an HDU whose header sets out
  // more data than the file holds (CFITSIO reports a tile-compressed image
  // cut short as a missing tile).
  bool IsTruncated(int status) const {
    if (status == READ_ERROR || status == END_OF_FILE) return true;
    if (!File || !SizeOnDisk) return false;
    LONGLONG headerStart = 0, dataStart = 0, dataEnd = 0;
    int addressStatus = 0;
    Cfitsio().fits_get_hduaddrll(File, &headerStart, &dataStart, &dataEnd, &addressStatus);
    return addressStatus == 0 && static_cast<std::uintmax_t>(dataEnd) > *SizeOnDisk;
  }
};

// A header value that is a positive finite number; anything else (missing,
// text, zero, negative) counts as absent.
std::optional<double> PositiveKey(fitsfile* file, const char* name) {
  double value = 0;
  int status = 0;
  if (Cfitsio().fits_read_key(file, TDOUBLE, name, &value, nullptr, &status) != 0) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

double KeyOr(fitsfile* file, const char* name, double absent) {
  double value = 0;
  int status = 0;
  if (Cfitsio().fits_read_key(file, TDOUBLE, name, &value, nullptr, &status) != 0 || !std::isfinite(value))
    return absent;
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

// For integer data the range of its type after BZERO and BSCALE; SATURATE,
// where the header gives it, is the camera's own clipping level below that.
// Floating-point data (a calibrated or stacked image) have no range of their
// own: without SATURATE nothing says where they were clipped, so no star is
// taken for clipped. (Their largest value would make the brightest star of
// every such image "saturated", and leave its peak out of its fit.)
double CeilingOf(fitsfile* file, int bitpix) {
  const auto saturate = PositiveKey(file, "SATURATE");
  if (bitpix < 0) return saturate ? *saturate : HUGE_VAL;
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
FitsImageAt FindFitsImage(const FitsReading& fits) {
  bool emptyImageSeen = false;
  for (int hdu = 1;; ++hdu) {
    int type = 0, status = 0;
    if (Cfitsio().fits_movabs_hdu(fits.File, hdu, &type, &status) != 0) {
      if (status != END_OF_FILE) fits.Fail(status);
      Fail(fits.Path, emptyImageSeen ? kNoPixels : kNoFitsImage);
    }
    if (type != IMAGE_HDU) continue;
    int axisCount = 0;
    if (Cfitsio().fits_get_img_dim(fits.File, &axisCount, &status) != 0) fits.Fail(status);
    if (axisCount < 2) continue;
    std::vector<LONGLONG> axes(static_cast<std::size_t>(axisCount));
    if (Cfitsio().fits_get_img_sizell(fits.File, axisCount, axes.data(), &status) != 0) fits.Fail(status);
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
void ReadFirstPlane(const FitsReading& fits, const FitsImageAt& at, Image& image) {
  // Sides and pixel count within an int, as Image holds them (2^31 pixels
  // would be 8 GB of floats).
  if (at.Axes[0] > INT_MAX || at.Axes[1] > INT_MAX || at.Axes[0] * at.Axes[1] > INT_MAX) Fail(fits.Path, kTooLarge);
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
  if (Cfitsio().fits_read_pixll(fits.File, TFLOAT, last.data(), 1, &blank, &lastValue, &anyBlank, &status) != 0) {
    fits.Fail(status);
  }
  image.Pixels.resize(static_cast<std::size_t>(count));
  if (Cfitsio().fits_read_pixll(fits.File, TFLOAT, first.data(), count, &blank, image.Pixels.data(), &anyBlank,
                                &status) != 0) {
    fits.Fail(status);
  }
}

ImageFile ReadFits(const std::string& path, FileKind kind) {
  if (std::string why; LoadFitsFunctions(why) == nullptr) {
    Fail(path, "FITS files cannot be read: CFITSIO cannot be loaded (" + why + ")");
  }
  const FitsMessagesCleared cleared;  // declared first: left behind by closing too
  fitsfile* opened = nullptr;
  int status = 0;
  // The disk-file form takes the name as it is, without CFITSIO's extended
  // syntax, in which brackets in a name would select parts of the file.
  const bool opens = Cfitsio().fits_open_diskfile(&opened, path.c_str(), READONLY, &status) == 0;
  const FitsFile file(opened);
  std::optional<std::uintmax_t> sizeOnDisk;
  std::error_code sizeUnknown;
  if (const auto size = std::filesystem::file_size(path, sizeUnknown); kind == FileKind::Fits && !sizeUnknown) {
    sizeOnDisk = size;
  }
  const FitsReading fits{path, file.get(), sizeOnDisk};
  if (!opens) fits.Fail(status);
  const FitsImageAt at = FindFitsImage(fits);

  ImageFile read;
  read.Facts.FirstRowAtBottom = true;
  read.Facts.Note = NoteFor(at);
  ReadFirstPlane(fits, at, read.Pixels);
  int bitpix = 0;
  if (Cfitsio().fits_get_img_type(file.get(), &bitpix, &status) != 0) fits.Fail(status);
  read.Pixels.Ceiling = CeilingOf(file.get(), bitpix);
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

// The weights of the red and blue channels in luminance (ITU-R BT.709, the
// ones Qt takes for sRGB); green has the rest.
constexpr double kRedWeight = 0.2126;
constexpr double kBlueWeight = 0.0722;

// Each pixel's grey level, taken with `levelOf` from one row of `decoded`
// holding `Level`s.
template <class Level, class LevelOf>
void CopyLevels(const QImage& decoded, Image& image, LevelOf levelOf) {
  image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
  float* out = image.Pixels.data();
  for (int row = 0; row < image.Height; ++row) {
    const auto* levels = reinterpret_cast<const Level*>(decoded.constScanLine(row));
    out = std::transform(levels, levels + image.Width, out, levelOf);
  }
}

// Grey images of 16 bits are taken as they are and those of 8 bits after
// Qt's own conversion. Colour of more than 8 bits a channel is weighed here
// instead, linearly on the values as stored: such files hold linear data
// (stacked or calibrated frames), and Qt 6.4's 16-bit grey conversion takes
// them for sRGB and loses the faintest levels (all of 0 to 111 become 0).
void TakeLuminance(QImage& decoded, Image& image) {
  if (decoded.format() == QImage::Format_Grayscale16) {
    image.Ceiling = 65535;
    CopyLevels<std::uint16_t>(decoded, image, [](std::uint16_t level) { return static_cast<float>(level); });
  } else if (HasMoreThanEightBitsAChannel(decoded.format())) {
    decoded.convertTo(QImage::Format_RGBX64);  // the same channels, widened to 16 bits
    image.Ceiling = 65535;
    // Written from green so that a grey pixel keeps its level exactly.
    CopyLevels<QRgba64>(decoded, image, [](QRgba64 colour) {
      const double green = colour.green();
      return static_cast<float>(green + kRedWeight * (colour.red() - green) + kBlueWeight * (colour.blue() - green));
    });
  } else {
    decoded.convertTo(QImage::Format_Grayscale8);
    image.Ceiling = 255;
    CopyLevels<std::uint8_t>(decoded, image, [](std::uint8_t level) { return static_cast<float>(level); });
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

  ImageFile read;
  read.Pixels.Width = decoded.width();
  read.Pixels.Height = decoded.height();
  TakeLuminance(decoded, read.Pixels);
  return read;
}

std::string BuildImageFileFilter() {
  std::string patterns = "*.fits *.fit *.fts *.fz *.fits.gz *.fit.gz *.fts.gz";
  // Qt's formats as this machine's plugins give them (no TIFF without its
  // plugin); their names are their files' extensions.
  std::set<std::string> qtFormats;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    qtFormats.insert(format.toLower().toStdString());
  }
  for (const std::string& format : qtFormats) patterns += " *." + format;
  return "Images (" + patterns + ");;All files (*)";
}

}  // namespace

ImageFile ReadImageFile(const std::string& path) {
  const FileKind kind = KindOfFile(path);
  return kind == FileKind::Other ? ReadWithQt(path) : ReadFits(path, kind);
}

std::string_view ImageFileFilter() {
  static const std::string filter = BuildImageFileFilter();
  return filter;
}

}  // namespace quorvel::measure
