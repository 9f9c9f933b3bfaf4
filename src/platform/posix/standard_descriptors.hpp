// The standard descriptors 0 to 2, which every later open() counts on being taken.
#pragma once

namespace talmeron {

// Those the process was started without get /dev/null, before anything else is opened: a
// closed standard output then takes the transcript as /dev/null would, a closed standard input
// reads as an empty one, and the terminal never lands on either.
void occupy_standard_descriptors();

} // namespace talmeron
