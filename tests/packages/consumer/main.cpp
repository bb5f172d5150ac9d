// The consumer as a program of its own, quorvel-dev's archives linked in.
#include "consumer.h"

int main(int argc, char** argv) { return RunConsumer(argc, argv); }
