// The program's main file: everything happens in the steps RunQuorvel runs.
// The program takes no arguments of its own; Qt's standard ones still work.

#include "app/core/TFORM1.h"
#include "app/qt/Program.h"

int main(int argc, char** argv) { return quorvel::qt::RunQuorvel(argc, argv, quorvel::form::TFORM1); }
