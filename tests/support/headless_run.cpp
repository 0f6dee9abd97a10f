#include "tests/support/headless_run.h"
