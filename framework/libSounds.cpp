#include "framework/libSounds.h"
