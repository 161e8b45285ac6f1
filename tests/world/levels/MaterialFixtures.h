/*
 * Holds one materials document as text, covering the forms a reader has to cope with. Colours come
 * as child elements in one material and as packed attributes in another, render states include an
 * unknown name and one without a value, and some materials sit inside nested groups.
 */
#pragma once
namespace materialfixture {

// "default" returns near the end with density 9 against 2.5, so a test can tell which entry was
// kept.
inline const char* kMaterials = R"(<Materials>
  <TexturePreload name="preload.png"/>
  <Material name="Default" density="2.5">
    <D3DMaterial8>
      <Diffuse a="1" r="1" g="1" b="1"/>
      <Ambient a="1" r="0.5" g="0.5" b="0.5"/>
      <Specular a="1" r="1" g="1" b="1"/>
      <Power power="0"/>
    </D3DMaterial8>
  </Material>
  <Material name="BrickRed" index="3" animated="1" animTime="100" splinter="chips" vertexshader="vs" pixelshader="ps">
    <Texture texture="red0.png"/>
    <Texture texture="red1.png"/>
    <Texture texture="red2.png"/>
    <Texture texture="red3.png"/>
    <D3DMaterial Diffuse="1 1 0 0" Ambient="1 0.5 0 0" Power="12"/>
    <Extra brickType="2" brickEnergy="3" brickScore="50" exploseType="6" exploseDelay="400" explosePower="2.5"/>
    <Sounds hitSound="Brick_Hit" deadSound="Brick_Dead" loopSound="Hum"/>
    <RenderState state="D3DRS_ALPHABLENDENABLE" value="TRUE"/>
    <RenderState state="D3DRS_ALPHABLENDENABLE" value="FALSE" after="0"/>
    <RenderState state="D3DRS_NOSUCHSTATE" value="TRUE"/>
    <RenderState state="D3DRS_ZWRITEENABLE"/>
    <NxMaterial restitution="0.9" frictionCombineMode="1"/>
  </Material>
  <Group>
    <Sub>
      <Material name="Wall.jpg"/>
      <Material name="default" density="9"/>
    </Sub>
  </Group>
</Materials>
)";

} // namespace materialfixture
