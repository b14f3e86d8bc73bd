#pragma once

#include "platform/GameScript.hpp"

// Carried by scenes; has no behaviour of its own.
class Projectile : public GameScript {};
