#include <cmath>
#include <unistd.h>
#include <thread>
