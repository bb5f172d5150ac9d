// A shared library that loads fine but is no driver: it lacks the entry point
// that hands out class objects.

extern "C" int NotADriverAnswer() { return 42; }
