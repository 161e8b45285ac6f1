#pragma once
// Models the model tests draw: frame "A" holds a quad over the left half of
// the screen (texture "red.png"); its child frame "B" a quad over the right
// half ("green.png"). With identity view and projection, x and y are clip space.
namespace modelfixture {

inline const char* kTwoQuads = R"(xof 0303txt 0032
Frame A {
  Mesh QuadA {
    4; -1.0;-1.0;0.5;, 0.0;-1.0;0.5;, 0.0;1.0;0.5;, -1.0;1.0;0.5;;
    2; 3; 0,2,1;, 3; 0,3,2;;
    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "red.png"; } } }
  }
  Frame B {
    Mesh QuadB {
      4; 0.0;-1.0;0.5;, 1.0;-1.0;0.5;, 1.0;1.0;0.5;, 0.0;1.0;0.5;;
      2; 3; 0,2,1;, 3; 0,3,2;;
      MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { "green.png"; } } }
    }
  }
}
)";

// Animation keys on frame "F": position keys at 0, 500, 1000 ms; and frame
// "G" with matrix keys at 0 and 100 ms; frame "H" with rotation keys only.
inline const char* kAnimated = R"(xof 0303txt 0032
Frame F {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1;; }
  Frame G { }
  Frame H { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 3,4,5,1;; } }
}
AnimationSet Moves {
  Animation { { F }
    AnimationKey { 2; 3; 0; 3; 0,0,0;;, 500; 3; 4,0,0;;, 1000; 3; 8,0,0;;; }
  }
  Animation { { G }
    AnimationKey { 4; 2;
      0; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;;,
      100; 16; 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1;;; }
  }
  Animation { { H }
    AnimationKey { 0; 2; 0; 4; 1,0,0,0;;, 1000; 4; 0.70710678,0,0.70710678,0;;; }
  }
}
)";

} // namespace modelfixture
