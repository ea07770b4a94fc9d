#include "lib/run.h"

int main(int argc, char** argv) { corvane::lib::process_main(argc, argv); }
