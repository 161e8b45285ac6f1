// A cloth's record in a level file: its size, then every node but the first
// as an actor record of its own (the first is the record's own actor), then
// its wind. The springs are made again from the nodes as they were saved.
#include "world/objects/CCloth.h"

#include "platform/physics/NxActor.h"
#include "platform/runtime/BinaryIO.h"
#include "world/objects/LevelFile.h"
#include "world/physics/PhysicsScene.h"

bool CCloth::Save(qvx::BinaryWriter& file)
{
    if (!CBrick::Save(file))
        return false;
    // A cloth whose file laid out no grid stands on its one actor: a 1 x 1 grid.
    const bool laidOut =
        columns > 0 && rows > 0 && actors.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    file.WriteI32(laidOut ? columns : 1);
    file.WriteI32(laidOut ? rows : 1);
    file.WriteF32(fWidth);
    file.WriteF32(fWidth2);
    file.WriteF32(fHeight);
    for (std::size_t i = 1; i < actors.size(); ++i)
        if (!WriteLevelActor(file, actors[i]))
            return false;
    if (flags & kHasWind) {
        file.WriteI32(gustInterval);
        file.WriteF32(wind.x);
        file.WriteF32(wind.y);
        file.WriteF32(wind.z);
    }
    return file.Ok();
}

bool CCloth::Load(qvx::BinaryReader& file)
{
    if (!CBrick::Load(file))
        return false;
    if (!(file.ReadI32(columns) && file.ReadI32(rows) && file.ReadF32(fWidth) && file.ReadF32(fWidth2) &&
          file.ReadF32(fHeight)))
        return false;
    // A size the game never lays out does not read: the buffers could not hold it.
    std::int32_t c = columns, r = rows;
    ClampSize(c, r);
    if (c != columns || r != rows || !actor) {
        file.Fail();
        return false;
    }
    actors.assign(1, actor);
    for (std::int32_t i = 1; i < columns * rows; ++i) {
        NxActor* node = ReadLevelActor(file);
        if (!node)
            return false;
        node->userData = this;
        actors.push_back(node);
    }
    CreateSprings();
    SetGroup(actor->getGroup());
    if (flags & kHasWind) {
        if (!(file.ReadI32(gustInterval) && file.ReadF32(wind.x) && file.ReadF32(wind.y) && file.ReadF32(wind.z)))
            return false;
        nextGust = clock;
    }
    return file.Ok();
}
