#pragma once
// Outline polylines drawn by the editors: circles, capsules, arrows, boxes.
#include <vector>

#include "foundation/kxMath.h"

// Segments of a full circle of radius r drawn with segment length L:
// round(2 pi r / L + 0.5); 0 when L is not above 0, at most kMaxOutlineSegments.
int GetCircleSegmentCount(float radius, float segmentLength);
constexpr int kMaxOutlineSegments = 4096;

// Each builder empties out first (BuildBoxOutline only when it writes).
void BuildCircleOutline(float radius, const D3DVECTOR& centre, std::vector<kxVector3>& out, float segmentLength,
                        const D3DVECTOR& normal);
void BuildCapsuleOutline(float radius, const D3DVECTOR& a, const D3DVECTOR& b, std::vector<kxVector3>& out,
                         float segmentLength, const D3DVECTOR& normal);
void BuildArrowOutline(float radius, const D3DVECTOR& start, const D3DVECTOR& vector, std::vector<kxVector3>& out,
                       float segmentLength, const D3DVECTOR& normal);
// 16 corner points of the box of that size centred at the origin; nothing
// when size.x is not above 0.
void BuildBoxOutline(const D3DVECTOR& size, std::vector<kxVector3>& out);
