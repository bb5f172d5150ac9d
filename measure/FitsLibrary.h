#pragma once

// CFITSIO, loaded when the first FITS file is read rather than linked into
// the programs: the library brings libcurl and two dozen libraries of its own,
// which every start of the window would otherwise load and keep in memory,
// though most sessions never open an image.

#include <fitsio.h>

#include <string>

namespace quorvel::measure {

// The CFITSIO functions the reader calls, each under the library's own name.
// fitsio.h's long names expand to these (fits_open_diskfile to ffdkopn, and so
// on), so that a call reads `cfitsio.fits_open_diskfile(...)`.
struct FitsFunctions {
  decltype(&::ffdkopn) ffdkopn;
  decltype(&::ffclos) ffclos;
  decltype(&::ffcmsg) ffcmsg;
  decltype(&::ffgerr) ffgerr;
  decltype(&::ffghadll) ffghadll;
  decltype(&::ffgky) ffgky;
  decltype(&::ffmahd) ffmahd;
  decltype(&::ffgidm) ffgidm;
  decltype(&::ffgiszll) ffgiszll;
  decltype(&::ffgidt) ffgidt;
  decltype(&::ffgpxvll) ffgpxvll;
};

// The functions, the library loaded on the first call and kept for the rest
// of the process; nullptr when it cannot be loaded, with the loader's reason
// in `why`.
const FitsFunctions* LoadFitsFunctions(std::string& why);

}  // namespace quorvel::measure
