// The consumer's work, in a function of its own so that the same code runs
// linked into an executable (main.cpp) and inside a shared object that a
// program loads at run time (load-module.cpp), as a Python module is loaded:
// the archives of quorvel-dev must link into either.
#pragma once

// The nine values in the window's box order after the program's name, read
// with the user's decimal mark; prints the focal length and the focal ratio
// and returns 0, or prints the error's kind and message and returns 1.
extern "C" int RunConsumer(int argc, char** argv);
