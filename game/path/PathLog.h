#pragma once
#include <string>
#include <vector>

namespace Velk::Games::Skarn {

class PathElement;

// The level trace behind --path-log: one JSON line per dressed path piece, written by PathGenerator while
// a file is open. It only reads the generator's and the tiles' state, so it never changes what the game
// draws from the random generator.
//
// Lines, in the order the pieces are dressed:
//   {"reset":true}                       before the dressings of each reset of the path
//   {"progress":k,"piece":i,"ambient":a,"freeLane":f,"lanes":[L0,L1,L2]}
// k: the path's progress on entry to the dressing; i: the piece's index in the ring's list when it is
// dressed (0 .. n-1 at a reset; 0 for a recycled piece, which is dressed at the front of the list before
// it moves to the back); a: the generator's current ambient; f: the free lane after the dressing; each L:
// {"obstacle":o,"star":s,"sideProp":d} with o the obstacle's index in Game::Obstacles or null, s whether
// a star was placed, d the decoration kind placed or null.
class PathLog {
public:
    // Opens (truncates) the file once for the life of the app; a second Open closes the first file.
    // Returns false, and logs why, when the file cannot be written.
    static bool Open(const std::string& fileName);
    // Flushes and closes the file; also done at exit.
    static void Close();
    static bool IsOpen();

    static void WriteReset();
    static void WriteDressing(int progress, int piece, int ambient, int freeLane, const std::vector<PathElement*>& tiles);
};

} // namespace Velk::Games::Skarn
