// The process's entry.
#include "driver.h"

int main(int argc, char** argv) { return QuibraMain(argc, argv); }
