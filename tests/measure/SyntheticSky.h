#pragma once
// Skies of known stars for testing what is measured on images: a flat sky
// level, Gaussian read noise (and, if asked, photon noise), and round Gaussian
// stars of given width, flux and exact centre.
//
// Each star's light is integrated over each pixel's area, as a detector
// collects it, not sampled at the pixel's centre: a sampled star is a different
// profile (too peaked by up to a few per cent for the smallest stars), so
// measuring it would bias the truth we compare against.
//
// The same settings and seed give the same image wherever the tests run: the
// random numbers come from std::mt19937_64, whose output the standard fixes,
// turned into normal deviates by our own Box-Muller transform rather than
// std::normal_distribution, whose algorithm is each library's own. (The
// transform's logarithm and cosine come from the maths library, whose last bit
// may differ between systems; the pixels then differ by as little.)
//
//   SkySettings sky;                    // 256 x 256, sky 1000, noise 10
//   sky.Seed = 7;
//   const Image image = MakeSky(sky, {{100.3, 80.7, 3.5, FluxForPeak(1000, 3.5)},
//                                     {140.0, 95.5, 3.5, FluxForPeak(500, 3.5)}});

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "measure/Image.h"

namespace quorvel::test {

struct SyntheticStar {
  // The centre in the FITS convention (measure/Image.h): the centre of the
  // first pixel is (1, 1).
  double X = 0;
  double Y = 0;
  // Full width at half maximum, in pixels.
  double Fwhm = 3;
  // The total light of the star above the sky, in the image's units.
  double Flux = 0;
};

struct SkySettings {
  int Width = 256;
  int Height = 256;
  double Sky = 1000;
  // The standard deviation of the read noise, in the image's units.
  double ReadNoise = 10;
  // Photons per unit of the image, for photon noise: a pixel holding sky and
  // star light S varies by S / Gain on top of the read noise. 0 for none.
  double Gain = 0;
  // Pixels are clipped here, as a camera clips them; also the image's Ceiling.
  double Ceiling = 65535;
  // Rounded to whole numbers, as integer data is.
  bool Whole = false;
  std::uint64_t Seed = 1;
};

// The standard deviation of a Gaussian of this full width at half maximum.
inline double SigmaOfFwhm(double fwhm) { return fwhm / (2 * std::sqrt(2 * std::numbers::ln2)); }

// The flux that gives a star of this width this peak (the height of the
// Gaussian at its centre, in units per pixel area).
inline double FluxForPeak(double peak, double fwhm) {
  const double sigma = SigmaOfFwhm(fwhm);
  return peak * 2 * std::numbers::pi * sigma * sigma;
}

// Normal deviates from a 64-bit Mersenne Twister, two at a time by the
// Box-Muller transform.
class NormalDeviates {
 public:
  explicit NormalDeviates(std::uint64_t seed) : random_(seed) {}

  double Next() {
    if (hasSpare_) {
      hasSpare_ = false;
      return spare_;
    }
    // u1 in (0, 1], so that its logarithm is finite; u2 in [0, 1).
    const double u1 = 1.0 - Uniform();
    const double u2 = Uniform();
    const double radius = std::sqrt(-2 * std::log(u1));
    spare_ = radius * std::sin(2 * std::numbers::pi * u2);
    hasSpare_ = true;
    return radius * std::cos(2 * std::numbers::pi * u2);
  }

  // Uniform in [0, 1) from the top 53 bits.
  double Uniform() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 random_;
  double spare_ = 0;
  bool hasSpare_ = false;
};

// The fraction of a star's light (along one axis) that falls on each of
// `count` pixels starting at pixel `first` (from 0), the star centred at
// `centre` in FITS coordinates: differences of the normal distribution
// function at the pixels' edges, first + 0.5 + k and first + 1.5 + k.
inline std::vector<double> PixelShares(double centre, double sigma, int first, int count) {
  const auto below = [&](double edge) { return 0.5 * std::erfc(-(edge - centre) / (sigma * std::numbers::sqrt2)); };
  std::vector<double> shares(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) shares[static_cast<std::size_t>(k)] = below(first + k + 1.5) - below(first + k + 0.5);
  return shares;
}

// Adds a star's light to the pixels within 8 standard deviations of its
// centre, where all but about 1e-15 of it falls.
inline void AddStar(std::vector<double>& light, int width, int height, const SyntheticStar& star) {
  const double sigma = SigmaOfFwhm(star.Fwhm);
  const double reach = 8 * sigma + 1;
  const int firstColumn = std::max(0, static_cast<int>(std::floor(star.X - 1 - reach)));
  const int lastColumn = std::min(width - 1, static_cast<int>(std::ceil(star.X - 1 + reach)));
  const int firstRow = std::max(0, static_cast<int>(std::floor(star.Y - 1 - reach)));
  const int lastRow = std::min(height - 1, static_cast<int>(std::ceil(star.Y - 1 + reach)));
  if (firstColumn > lastColumn || firstRow > lastRow) return;
  // A round Gaussian is the product of its two axes' shares.
  const auto across = PixelShares(star.X, sigma, firstColumn, lastColumn - firstColumn + 1);
  const auto down = PixelShares(star.Y, sigma, firstRow, lastRow - firstRow + 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      light[static_cast<std::size_t>(row) * width + column] += star.Flux *
                                                               down[static_cast<std::size_t>(row - firstRow)] *
                                                               across[static_cast<std::size_t>(column - firstColumn)];
    }
  }
}

// The sky with its stars and noise, clipped at the ceiling.
inline measure::Image MakeSky(const SkySettings& settings, const std::vector<SyntheticStar>& stars) {
  std::vector<double> light(static_cast<std::size_t>(settings.Width) * settings.Height, 0.0);
  for (const SyntheticStar& star : stars) AddStar(light, settings.Width, settings.Height, star);

  measure::Image image;
  image.Width = settings.Width;
  image.Height = settings.Height;
  image.Ceiling = settings.Ceiling;
  image.Pixels.resize(light.size());
  NormalDeviates noise(settings.Seed);
  for (std::size_t i = 0; i < light.size(); ++i) {
    double variance = settings.ReadNoise * settings.ReadNoise;
    if (settings.Gain > 0) variance += (settings.Sky + light[i]) / settings.Gain;
    double value = std::min(settings.Sky + light[i] + std::sqrt(variance) * noise.Next(), settings.Ceiling);
    if (settings.Whole) value = std::round(value);
    image.Pixels[i] = static_cast<float>(value);
  }
  return image;
}

// The value a star adds to one pixel (column and row from 0), noise aside: for
// checking what is said of a star's brightest pixel.
inline double StarLightOnPixel(const SyntheticStar& star, int column, int row) {
  const double sigma = SigmaOfFwhm(star.Fwhm);
  return star.Flux * PixelShares(star.X, sigma, column, 1)[0] * PixelShares(star.Y, sigma, row, 1)[0];
}

}  // namespace quorvel::test
