// M turns the music off and on, on every screen but the name entry, where it is a letter.
#pragma once

// Gives the music the volume the settings ask for, and has M read at every flip from now on.
void StartMusicKey();
