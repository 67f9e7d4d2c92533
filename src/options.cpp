// The option words in force for this run.
#include "options.h"

Options Opt;
