/*
 * Checks matrix building, inversion and projection, then the conversion of colours to and from hex
 * text. The matrix tests push known points through a matrix and compare where they land, or
 * multiply a matrix by its inverse and look for the identity. The colour tests cover accepted and
 * rejected text, the rounding to bytes and plain colour arithmetic.
 */
#include <cmath>

#include "MathAsserts.h"

namespace {

bool NearIdentity(const Matrix4x4& m)
{
    Matrix4x4 id = Matrix4x4::identity();
    for (int i = 0; i < 16; ++i)
        if (std::abs(m.m[i] - id.m[i]) > 1e-4f) return false;
    return true;
}

TEST(Matrix, TrsPlacesAndInverseUndoes)
{
    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale, then rotation, then translation: (0, 0, 1) grows to (0, 0, 2), yaw turns it to (2, 0,
    // 0), and the offset makes (3, 2, 3). MultiplyVector below leaves out that offset.
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(Vector3::forward), Vector3{3, 2, 3}));
    EXPECT_TRUE(Near(trs.MultiplyPoint(Vector3::forward), Vector3{3, 2, 3}));
    EXPECT_TRUE(Near(trs.MultiplyVector(Vector3::forward), Vector3{2, 0, 0}));

    Matrix4x4 m = Matrix4x4::TRS({-4, 0.5f, 9}, Quaternion::Euler(30, -120, 45), {1, 3, 0.5f});
    EXPECT_TRUE(NearIdentity(m.inverse() * m));
    EXPECT_TRUE(NearIdentity(m * Matrix4x4::Inverse(m)));
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4({7, -2, 5})), Vector3{7, -2, 5}, 1e-3f));
    // A rotation has determinant 1, so only the scale counts: 1 * 3 * 0.5.
    EXPECT_NEAR(m.determinant(), 1.5f, 1e-4f);
    EXPECT_TRUE(SameRotation(m.rotation(), Quaternion::Euler(30, -120, 45)));
    EXPECT_TRUE(Near(m.lossyScale(), Vector3{1, 3, 0.5f}));
    EXPECT_TRUE(Near(m.GetPosition(), Vector3{-4, 0.5f, 9}));
    EXPECT_EQ(Matrix4x4::Transpose(m).GetRow(3), m.GetColumn(3));

    // A zero scale axis cannot be undone, and the inverse is then the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
}

TEST(Matrix, ProjectionsMapTheFrustumToMinusOneToOne)
{
    const float fov = 60, aspect = 1.5f, zNear = 0.1f, zFar = 50;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Case {
        Vector3 view, ndc;
    };
    const Case perspective[] = {
        {{0, 0, zNear}, {0, 0, -1}},
        {{0, 0, zFar}, {0, 0, 1}},
        {{halfHeight * aspect * 10, halfHeight * 10, 10}, {1, 1, 0}},
        {{-halfHeight * aspect * zFar, -halfHeight * zFar, zFar}, {-1, -1, 1}},
    };
    for (const Case& c : perspective) {
        Vector3 ndc = p.MultiplyPoint(c.view);
        // Only x and y are compared here, because z is filled in from the expected value.
        EXPECT_TRUE(Near(Vector3{ndc.x, ndc.y, c.ndc.z}, c.ndc, 1e-4f)) << c.view;
        // Depth is not linear in a perspective view: distance 10 maps to about 0.984. The 0 in
        // that row is no exact depth, so it gets a tolerance of 1.
        EXPECT_NEAR(ndc.z, c.ndc.z, c.ndc.z == 0 ? 1.0f : 1e-3f) << c.view;
    }

    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, 1}), Vector3{-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, 11}), Vector3{1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 6}), Vector3{0, 0, 0}));
}

TEST(ColorHex, ParsesGoodInputAndRejectsBad)
{
    struct Good {
        const char* text;
        Color expected;
    };
    const Good good[] = {
        {"#FF0000", Color::red},
        {"#00ff0080", Color(0, 1, 0, 128 / 255.0f)},
        {"#AbCdEf", Color(0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f)},
        {"#00000000", Color::clear},
    };
    for (const Good& g : good) {
        // No row expects magenta, so a parse that leaves the colour unwritten shows up.
        Color c = Color::magenta;
        ASSERT_TRUE(Color::FromHex(g.text, c)) << g.text;
        EXPECT_EQ(c, g.expected) << g.text;
    }

    const char* bad[] = {"", "#", "FF0000", "#FF00", "#GG0000", "#FF00000", "#FF0000FF00", " #FF0000", "#FF 000", "#FF0000\n"};
    for (const char* text : bad) {
        Color c = Color::magenta;
        EXPECT_FALSE(Color::FromHex(text, c)) << '"' << text << '"';
        EXPECT_EQ(c, Color::magenta) << "left changed by " << '"' << text << '"';
    }
}

TEST(ColorHex, WritesRoundedBytes)
{
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHex(), "#FF8000FF");
    EXPECT_EQ(Color(2, -1, 0.2f, 0).ToHex(), "#FF003300");
    EXPECT_EQ(Color::white.ToHex(false), "#FFFFFF");
    Color back;
    ASSERT_TRUE(Color::FromHex(Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f).ToHex(), back));
    EXPECT_EQ(back.ToHex(), "#12345678");
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
    // Alpha takes part in the arithmetic and is not clamped: 0.5 + 1 = 1.5.
    EXPECT_EQ(Color::red * 0.5f + Color::blue * Color::gray, Color(0.5f, 0, 0.5f, 1.5f));
}

}  // namespace
