// Built against the installed quorvel-dev (by scripts/test-packages, through
// its CMake package and through pkg-config, into an executable and into a
// shared object): the nine values in the window's box order on the command
// line, read with the user's decimal mark; prints the focal length and the
// focal ratio, or the error's kind and message.
//   consumer APERTURE X1 Y1 X2 Y2 SEP-MIN SEP-SEC PIXEL-X PIXEL-Y

#include "consumer.h"

#include <calc/NumberText.h>
#include <calc/Optics.h>
#include <errors/Exception.h>

#include <cstdio>

extern "C" int RunConsumer(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: consumer APERTURE X1 Y1 X2 Y2 SEP-MIN SEP-SEC PIXEL-X PIXEL-Y\n");
    return 2;
  }
  quorvel::LoadDecimalMark();
  const quorvel::OpticsInput boxes{argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], argv[8], argv[9]};
  try {
    const quorvel::OpticsResult result = quorvel::ComputeOptics(boxes);
    std::printf("%s %s\n", result.FocalLength.c_str(), result.Ratio.c_str());
    return 0;
  } catch (const quorvel::Exception& error) {
    std::printf("%.*s: %s\n", static_cast<int>(error.KindName().size()), error.KindName().data(),
                error.Message().c_str());
    return 1;
  }
}
