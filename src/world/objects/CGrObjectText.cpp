// The debug text of a game object and the axis codes of objects riding tracks.
#include "platform/physics/NxActor.h"
#include "render/models/CSkinMesh.h"
#include "world/levels/CMaterial.h"
#include "world/objects/CGrObject.h"

#include <cmath>
#include <cstdio>

namespace {

// The newline is added after formatting, so it survives even when the 160-byte buffer cuts the
// text. The format must take exactly three floating-point values.
std::string Line(const char* format, double a, double b, double c)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return std::string(buffer) + "\n";
}

// The orientation of a row-vector world matrix as a quaternion, trace first.
void MatrixToQuaternion(const D3DXMATRIX& m, float q[4])
{
    // Each branch divides by s, which is four times the component it trusts, so the largest one is
    // chosen to keep s well away from zero. The identity has trace 3, giving s = 4 and q = (0, 0,
    // 0, 1). The matrix must be a pure rotation, since scale would distort the result.
    const float trace = m._11 + m._22 + m._33;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q[3] = 0.25f * s;
        q[0] = (m._23 - m._32) / s;
        q[1] = (m._31 - m._13) / s;
        q[2] = (m._12 - m._21) / s;
    } else if (m._11 > m._22 && m._11 > m._33) {
        // A half turn about x has the diagonal 1, -1, -1 and trace -1, so it lands here: s = 4, x
        // = 1 and w = 0.
        const float s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;
        q[3] = (m._23 - m._32) / s;
        q[0] = 0.25f * s;
        q[1] = (m._12 + m._21) / s;
        q[2] = (m._31 + m._13) / s;
    } else if (m._22 > m._33) {
        const float s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;
        q[3] = (m._31 - m._13) / s;
        q[0] = (m._12 + m._21) / s;
        q[1] = 0.25f * s;
        q[2] = (m._23 + m._32) / s;
    } else {
        const float s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;
        q[3] = (m._12 - m._21) / s;
        q[0] = (m._31 + m._13) / s;
        q[1] = (m._23 + m._32) / s;
        q[2] = 0.25f * s;
    }
}

} // namespace

std::string CGrObject::GetDebugText()
{
    char buffer[320];
    std::string text = std::string("Object: ") + GetTypeName() + "\n";
    std::snprintf(buffer, sizeof buffer, "ID: %d\n", id);
    text += buffer;
    const char* actorName = actor ? actor->getName() : nullptr;
    text += std::string("Name: ") + (actorName ? actorName : "None") + "\n";
    if (mesh) {
        if (frame)
            std::snprintf(buffer, sizeof buffer, "Model: %s   frame: %s\n", mesh->fileName.c_str(), frame->name.c_str());
        else
            std::snprintf(buffer, sizeof buffer, "Model: %s\n", mesh->fileName.c_str());
        text += buffer;
    }
    if (material) {
        std::snprintf(buffer, sizeof buffer, "Material: %s   index: %d\n", material->name.c_str(),
                      static_cast<int>(material->physicsIndex));
        text += buffer;
    }
    // An object without an actor reports zero velocities.
    const NxVec3 linear = actor ? actor->getLinearVelocity() : NxVec3{0, 0, 0};
    const NxVec3 angular = actor ? actor->getAngularVelocity() : NxVec3{0, 0, 0};
    text += Line("linear : %4.4f  %4.4f  %4.4f", linear.x, linear.y, linear.z);
    text += Line("angular : %4.4f  %4.4f  %4.4f", angular.x, angular.y, angular.z);
    // Drawing can leave world scaled or flattened into a shadow, so it is rebuilt from the pose
    // before the position and quaternion are read from it.
    WorldFromPose();
    text += Line("pos: x: %3.2f  y: %3.2f  z: %3.2f", world._41, world._42, world._43);
    float q[4];
    MatrixToQuaternion(world, q);
    std::snprintf(buffer, sizeof buffer, "Q: x: %3.2f  y: %3.2f  z: %3.2f  w: %3.2f\n", q[0], q[1], q[2], q[3]);
    return text + buffer;
}

// Builds three axis rows from two vectors. The size of code, 1 to 6, picks the rows for direction
// and second, and a negative code flips direction only. Any other code leaves rows untouched.
void OrientFromAxisCode(const NxVec3& direction, const NxVec3& second, NxVec3 rows[3], std::int32_t code)
{
    if (code == 255)
        return;
    // Each pair is the row of direction, then the row of second. Code -3 reads {0, 2}: row 0
    // becomes -direction, row 2 becomes second, and row 1 is their cross product.
    static const int kPairs[6][2] = {{0, 1}, {1, 0}, {0, 2}, {2, 1}, {1, 2}, {2, 0}};
    const int k = code < 0 ? -code : code;
    if (k < 1 || k > 6)
        return;
    const int a = kPairs[k - 1][0];
    const int b = kPairs[k - 1][1];
    rows[a] = code < 0 ? NxVec3{-direction.x, -direction.y, -direction.z} : direction;
    rows[b] = second;
    auto cross = [](const NxVec3& u, const NxVec3& v) {
        return NxVec3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    };
    auto normalised = [](NxVec3 v) {
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Parallel inputs give a zero cross product, which stays zero instead of being divided by
        // its length.
        if (len > 0.0f) {
            v.x /= len;
            v.y /= len;
            v.z /= len;
        }
        return v;
    };
    // The operands follow the cyclic order x, y, z, so the rows stay right-handed for each pair
    // and sign.
    if ((a + 1) % 3 == b)
        rows[(b + 1) % 3] = normalised(cross(rows[a], rows[b]));
    else
        rows[(a + 1) % 3] = normalised(cross(rows[b], rows[a]));
}
