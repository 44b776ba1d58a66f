#include "world/item_container.h"
