#include "measure/DisplayStretch.h"
