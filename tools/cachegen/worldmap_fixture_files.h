#pragma once
// The world map's geography as files of a fixture description, written by
// the world map's own writer side from a map square's ground (the "ground"
// of a "map" file):
//   "worldmapsquare":    {"square": [50, 50], "target": [2, 2], "pack": [4, 0], "ground": {...}}
//       the square's packed geography, a file of the geography archive; "pack"
//       names its group and file there (and "level" and "levels" its base
//       level and level count, 0 and 1 unless given);
//   "worldmapground":    {"ground": {...}, "colours": [4235546, 9075264]}
//       its ground picture: a 64 x 64 PNG of each tile's underlay colour
//       (colours[0] is underlay 1; black without an underlay), row 0 at z 0;
//   "worldmapcomposite": {"squares": [{"square": [50, 50], "target": [2, 2], "pack": [4, 0]}],
//                         "elements": [{"type": 0, "level": 0, "x": 130, "z": 130, "members": false}]}
//       an area's composite map: the squares' entries and its static elements.
// A square's locations are file 0 of the maps archive's group named for the
// square ("l50_50"), and the rules that pick what the map draws of them
// consult the location types of the config archive: both are taken from the
// archives the description lists before the geography's. Without them the
// square carries no locations.
namespace tvk::cachegen {

// Lets fixture descriptions use the three kinds above.
void AddWorldmapFixtureFileKinds();

}  // namespace tvk::cachegen
