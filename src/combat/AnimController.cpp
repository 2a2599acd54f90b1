#include "src/combat/AnimController.h"

// The game keys its motions by int; compile that form once here.
template class AnimController<int>;
