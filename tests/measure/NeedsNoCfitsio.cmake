# Fails when PROGRAM names CFITSIO among the libraries it needs at start: the
# programs load it when they first read a FITS file (measure/FitsLibrary.h).
#   cmake -DOBJDUMP=... -DPROGRAM=... -P NeedsNoCfitsio.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
if(failed OR NOT needed)
  message(FATAL_ERROR "objdump -p read no list of needed libraries from ${PROGRAM}")
endif()
if(needed MATCHES "cfitsio")
  message(FATAL_ERROR "${PROGRAM} loads CFITSIO at start: ${needed}")
endif()
