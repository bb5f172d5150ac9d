#pragma once
// Writing the FITS files the reader's tests read, with CFITSIO, and a
// temporary folder to write them into.

#include <fitsio.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorvel::test {

// A folder of its own under the system's temporary folder, removed with all
// it holds.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "quorvel-measure-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = name;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A header keyword: a number, or a text (written in quotes).
struct FitsKeyword {
  std::string Name;
  std::variant<double, std::string> Value;
};

struct FitsImage {
  FitsImage(int bitpix, std::vector<long> axes, std::vector<double> stored = {}, std::vector<FitsKeyword> keywords = {})
      : Bitpix(bitpix), Axes(std::move(axes)), Stored(std::move(stored)), Keywords(std::move(keywords)) {}

  int Bitpix;
  std::vector<long> Axes;
  // The values as stored, before BZERO and BSCALE; zeros when empty.
  std::vector<double> Stored;
  std::vector<FitsKeyword> Keywords;
  // In extension 1 after a primary HDU without data, rather than primary.
  bool AfterEmptyPrimary = false;
};

inline FitsImage InExtension(FitsImage image) {
  image.AfterEmptyPrimary = true;
  return image;
}

namespace fits_writing {

inline void Check(int status, const std::string& what) {
  if (status == 0) return;
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  fits_clear_errmsg();
  throw std::runtime_error(what + ": " + text);
}

inline void WriteKeyword(fitsfile* file, const FitsKeyword& keyword, int& status) {
  if (const auto* text = std::get_if<std::string>(&keyword.Value)) {
    fits_update_key(file, TSTRING, keyword.Name.c_str(), const_cast<char*>(text->c_str()), nullptr, &status);
    return;
  }
  double number = std::get<double>(keyword.Value);
  // Integers as integers: CFITSIO reads BLANK as one.
  if (number == std::trunc(number) && std::fabs(number) < 9e15) {
    LONGLONG integer = static_cast<LONGLONG>(number);
    fits_update_key(file, TLONGLONG, keyword.Name.c_str(), &integer, nullptr, &status);
  } else {
    fits_update_key(file, TDOUBLE, keyword.Name.c_str(), &number, nullptr, &status);
  }
}

// The values in the type of the data, since CFITSIO writes compressed images
// only from their own type.
template <class T>
void WriteAs(fitsfile* file, int type, const std::vector<double>& stored, int& status) {
  std::vector<T> values(stored.begin(), stored.end());
  fits_write_img(file, type, 1, static_cast<LONGLONG>(values.size()), values.data(), &status);
}

inline void WriteStored(fitsfile* file, int bitpix, const std::vector<double>& stored, int& status) {
  switch (bitpix) {
    case BYTE_IMG: WriteAs<unsigned char>(file, TBYTE, stored, status); break;
    case SHORT_IMG: WriteAs<short>(file, TSHORT, stored, status); break;
    case LONG_IMG: WriteAs<int>(file, TINT, stored, status); break;
    case LONGLONG_IMG: WriteAs<LONGLONG>(file, TLONGLONG, stored, status); break;
    case FLOAT_IMG: WriteAs<float>(file, TFLOAT, stored, status); break;
    default: WriteAs<double>(file, TDOUBLE, stored, status); break;
  }
}

}  // namespace fits_writing

// Writes `image` to `fileName`, which may end in CFITSIO's "[compress]" for
// a tile-compressed image or in ".gz" for a gzipped file. An existing file is
// replaced.
inline void WriteFits(const std::string& fileName, const FitsImage& image) {
  fitsfile* file = nullptr;
  int status = 0;
  fits_create_file(&file, ("!" + fileName).c_str(), &status);
  fits_writing::Check(status, "creating " + fileName);
  if (image.AfterEmptyPrimary) fits_create_img(file, BYTE_IMG, 0, nullptr, &status);
  std::vector<long> axes = image.Axes;
  fits_create_img(file, image.Bitpix, static_cast<int>(axes.size()), axes.data(), &status);
  for (const FitsKeyword& keyword : image.Keywords) fits_writing::WriteKeyword(file, keyword, status);
  // The values go in as they are: no scaling by the BZERO and BSCALE just
  // written, no null value.
  fits_set_bscale(file, 1.0, 0.0, &status);
  LONGLONG count = 1;
  for (long length : axes) count *= length;
  std::vector<double> stored = image.Stored;
  stored.resize(static_cast<std::size_t>(count), 0.0);
  if (count > 0) fits_writing::WriteStored(file, image.Bitpix, stored, status);
  fits_close_file(file, &status);
  fits_writing::Check(status, "writing " + fileName);
}

// A FITS file of an empty primary HDU and one binary table.
inline void WriteFitsTableOnly(const std::string& path) {
  fitsfile* file = nullptr;
  int status = 0;
  fits_create_file(&file, ("!" + path).c_str(), &status);
  fits_create_img(file, BYTE_IMG, 0, nullptr, &status);
  char name[] = "FLUX", format[] = "1E";
  char* names[] = {name};
  char* formats[] = {format};
  fits_create_tbl(file, BINARY_TBL, 0, 1, names, formats, nullptr, "STARS", &status);
  float flux[] = {1.5f, 2.5f};
  fits_write_col(file, TFLOAT, 1, 1, 1, 2, flux, &status);
  fits_close_file(file, &status);
  fits_writing::Check(status, "writing " + path);
}

}  // namespace quorvel::test
