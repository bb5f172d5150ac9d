// Opening a 16-megapixel image and showing it stretched, against its peer:
// CFITSIO alone reading the same file's pixels into floats.
//
//   quorvel_image_bench [benchmark options]   times both in the same run on a
//       4096 x 4096 16-bit FITS file (BZERO 32768) it writes to a temporary
//       folder, and prints the ratio ours / peer
//   quorvel_image_bench --write FILE          writes that file
//   quorvel_image_bench --once ours|peer FILE opens (and for ours shows) FILE
//       once, for callgrind: --toggle-collect='*OpenAndShowOnce*' or
//       '*PeerReadOnce*'
//   quorvel_image_bench --peak-memory ours|peer FILE  the growth of the
//       process's peak resident memory over opening (and showing) FILE once

#include <benchmark/benchmark.h>
#include <fitsio.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/DisplayStretch.h"
#include "measure/ImageFile.h"

namespace {

constexpr long kSide = 4096;
constexpr double kPixelDataMegabytes = kSide * kSide * 2 / 1048576.0;  // 16-bit pixels as stored

void Check(int status, const char* what) {
  if (status == 0) return;
  char text[FLEN_STATUS] = {};
  fits_get_errstatus(status, text);
  throw std::runtime_error(std::string(what) + ": " + text);
}

// A camera's frame: sky at 1200 with some noise, and stars scattered on it.
void WriteTestFile(const std::string& path) {
  std::vector<unsigned short> pixels(static_cast<std::size_t>(kSide * kSide));
  std::minstd_rand random(1);
  for (auto& pixel : pixels) pixel = static_cast<unsigned short>(1200 + random() % 64);
  for (int star = 0; star < 2000; ++star) {
    const long column = 8 + random() % (kSide - 16), row = 8 + random() % (kSide - 16);
    const double peak = 200.0 * std::pow(2.0, static_cast<double>(random() % 80) / 10);  // 200 to 51000
    for (long dy = -6; dy <= 6; ++dy) {
      for (long dx = -6; dx <= 6; ++dx) {
        auto& pixel = pixels[static_cast<std::size_t>((row + dy) * kSide + column + dx)];
        pixel = static_cast<unsigned short>(std::min(65535.0, pixel + peak * std::exp(-(dx * dx + dy * dy) / 8.0)));
      }
    }
  }
  fitsfile* file = nullptr;
  int status = 0;
  long axes[2] = {kSide, kSide};
  fits_create_file(&file, ("!" + path).c_str(), &status);
  fits_create_img(file, USHORT_IMG, 2, axes, &status);  // BITPIX 16 with BZERO 32768
  fits_write_img(file, TUSHORT, 1, kSide * kSide, pixels.data(), &status);
  fits_close_file(file, &status);
  Check(status, "writing the test file");
}

// Ours: the file read, the stretch chosen, the grey levels rendered into a
// buffer such as the window's image.
__attribute__((noinline)) std::size_t OpenAndShowOnce(const std::string& path) {
  const quorvel::measure::ImageFile file = quorvel::measure::ReadImageFile(path);
  const auto stretch = quorvel::measure::ChooseDisplayStretch(file.Pixels);
  const auto& image = file.Pixels;
  std::unique_ptr<std::uint8_t[]> grey(new std::uint8_t[static_cast<std::size_t>(image.Width) * image.Height]);
  quorvel::measure::RenderGrey(image, stretch, file.Facts.FirstRowAtBottom, grey.get(), image.Width);
  benchmark::DoNotOptimize(grey.get());
  return grey[0];
}

// The peer: CFITSIO alone reading the pixels into floats, blanks as NaN.
__attribute__((noinline)) std::size_t PeerReadOnce(const std::string& path) {
  fitsfile* file = nullptr;
  int status = 0;
  fits_open_diskfile(&file, path.c_str(), READONLY, &status);
  long axes[2] = {0, 0};
  fits_get_img_size(file, 2, axes, &status);
  std::vector<float> pixels(static_cast<std::size_t>(axes[0] * axes[1]));
  long first[2] = {1, 1};
  float blank = std::numeric_limits<float>::quiet_NaN();
  int anyBlank = 0;
  fits_read_pix(file, TFLOAT, first, axes[0] * axes[1], &blank, pixels.data(), &anyBlank, &status);
  fits_close_file(file, &status);
  Check(status, "the peer's read");
  benchmark::DoNotOptimize(pixels.data());
  return pixels.size();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

int PeakMemory(const std::string& which, const std::string& path) {
  const double before = PeakResidentMegabytes();
  which == "ours" ? OpenAndShowOnce(path) : PeerReadOnce(path);
  const double growth = PeakResidentMegabytes() - before;
  std::printf("%s: peak resident memory grew by %.1f MB, %.2f times the %.0f MB of pixel data\n", which.c_str(), growth,
              growth / kPixelDataMegabytes, kPixelDataMegabytes);
  return 0;
}

// Keeps each benchmark's time per iteration (the median where there are
// repetitions) to print the ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name))) {
        secondsPerIteration_[name] = run.GetAdjustedRealTime();
        if (median) medians_.insert(name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const std::string& ours, const std::string& peer) const {
    const auto o = secondsPerIteration_.find(ours), p = secondsPerIteration_.find(peer);
    if (o == secondsPerIteration_.end() || p == secondsPerIteration_.end()) return;
    std::printf("ratio %s / %s: %.2f (%s)\n", ours.c_str(), peer.c_str(), o->second / p->second,
                medians_.count(ours) ? "medians" : "single runs");
  }

 private:
  std::map<std::string, double> secondsPerIteration_;
  std::set<std::string> medians_;
};

class TemporaryFile {
 public:
  TemporaryFile() {
    std::string folder = (std::filesystem::temp_directory_path() / "quorvel-image-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = folder;
  }
  ~TemporaryFile() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return (folder_ / "frame.fits").string(); }

 private:
  std::filesystem::path folder_;
};

int RunBenchmarks(int argc, char** argv) {
  const TemporaryFile file;
  const std::string path = file.Path();
  WriteTestFile(path);
  const auto image = quorvel::measure::ReadImageFile(path);
  const auto stretch = quorvel::measure::ChooseDisplayStretch(image.Pixels);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(kSide * kSide));

  benchmark::RegisterBenchmark("OpenAndShow/ours", [&path](benchmark::State& state) {
    for (auto _ : state) OpenAndShowOnce(path);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenAndShow/peer_cfitsio", [&path](benchmark::State& state) {
    for (auto _ : state) PeerReadOnce(path);
  })->Unit(benchmark::kMillisecond);
  // Its parts, to see where the time goes.
  benchmark::RegisterBenchmark("Part/ReadImageFile", [&path](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(quorvel::measure::ReadImageFile(path).Pixels.Pixels.data());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Part/ChooseDisplayStretch", [&image](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(quorvel::measure::ChooseDisplayStretch(image.Pixels));
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Part/RenderGrey", [&](benchmark::State& state) {
    for (auto _ : state) {
      quorvel::measure::RenderGrey(image.Pixels, stretch, true, grey.data(), kSide);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("OpenAndShow/ours", "OpenAndShow/peer_cfitsio");
  benchmark::Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--write" && argc == 3) {
    WriteTestFile(argv[2]);
    return 0;
  }
  if (mode == "--once" && argc == 4) {
    std::string(argv[2]) == "ours" ? OpenAndShowOnce(argv[3]) : PeerReadOnce(argv[3]);
    return 0;
  }
  if (mode == "--peak-memory" && argc == 4) return PeakMemory(argv[2], argv[3]);
  return RunBenchmarks(argc, argv);
}
