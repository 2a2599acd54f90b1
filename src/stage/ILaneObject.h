#pragma once
// ILaneObject: anything that stands on a lane of the course: course objects, player units and the
// player group. Panels and gates act only on a player whose lane matches theirs.

class ILaneObject {
public:
    virtual ~ILaneObject() = default;

    // The lane the object stands on (0 = the leftmost lane).
    virtual int LaneIndex() const = 0;
    // Puts the object on a lane.
    virtual void SetLaneIndex(int laneIndex) = 0;
};
