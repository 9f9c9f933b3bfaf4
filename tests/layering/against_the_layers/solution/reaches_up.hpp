#include "console/screen.hpp"
#include "core/floating_point.hpp"
