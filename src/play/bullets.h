// Bullets: the cannon's swing, the ready bullet, and every bullet's flight and what it hits.
#pragma once

void UpdateBullets();
