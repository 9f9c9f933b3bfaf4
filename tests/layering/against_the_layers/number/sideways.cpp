#include "solution/angles.hpp"
