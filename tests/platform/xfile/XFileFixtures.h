#pragma once
// A small text model: a frame "Body" holding a quad mesh of two materials (one
// textured, one plain) and a child frame "Arm", plus an animation set moving Arm.
namespace xfixture {

inline const char* kTextModel = R"(xof 0303txt 0032
// comments and template declarations are read and ignored
template Frame {
 <3D82AB46-62DA-11cf-AB39-0020AF71E433>
 [...]
}

Material Red {
  1.0; 0.0; 0.0; 1.0;;
  0.0;
  0.0; 0.0; 0.0;;
  0.0; 0.0; 0.0;;
}

Frame Body {
  FrameTransformMatrix {
    1.0, 0.0, 0.0, 0.0,
    0.0, 1.0, 0.0, 0.0,
    0.0, 0.0, 1.0, 0.0,
    0.0, 2.0, 0.0, 1.0;;
  }
  Mesh BodyMesh {
    6;
    -1.0; -1.0; 0.0;,
    1.0; -1.0; 0.0;,
    1.0; 1.0; 0.0;,
    -1.0; 1.0; 0.0;,
    2.0; 0.0; 0.0;,
    3.0; 1.0; 0.0;;
    2;
    4; 0, 3, 2, 1;,
    3; 1, 2, 4;;
    MeshNormals {
      1;
      0.0; 0.0; -1.0;;
      2;
      4; 0, 0, 0, 0;,
      3; 0, 0, 0;;
    }
    MeshTextureCoords {
      6;
      0.0; 1.0;, 1.0; 1.0;, 1.0; 0.0;, 0.0; 0.0;, 0.5; 0.5;, 1.0; 0.5;;
    }
    MeshMaterialList {
      2;
      2;
      0, 1;;
      { Red }
      Material Skin {
        0.5; 0.5; 0.5; 1.0;;
        8.0;
        1.0; 1.0; 1.0;;
        0.0; 0.0; 0.0;;
        TextureFilename { "skin.png"; }
      }
    }
  }
  Frame Arm {
    FrameTransformMatrix {
      1,0,0,0, 0,1,0,0, 0,0,1,0, 1,0,0,1;;
    }
  }
}

AnimationSet Wave {
  Animation {
    { Arm }
    AnimationKey {
      2;
      3;
      0; 3; 0.0, 0.0, 0.0;;,
      500; 3; 4.0, 0.0, 0.0;;,
      1000; 3; 8.0, 0.0, 0.0;;;
    }
  }
}
)";

} // namespace xfixture
