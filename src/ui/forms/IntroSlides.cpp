// The intro slideshow: forms shown one after another, each for its time,
// with its fade, from the intro file. A slide borrows its form's show and
// fade times and flags while it plays and gives them back afterwards.
#include <cstdlib>
#include <tinyxml.h>

#include "foundation/StringUtils.h"
#include "foundation/XmlGuard.h"
#include "platform/runtime/FileSystem.h"
#include "ui/forms/kxFormDX.h"
#include "ui/forms/kxFormDXManager.h"

IntroSlide::IntroSlide(kxFormDX* slideForm, std::int32_t showMs, std::int32_t fadeMs, bool exitOnMouse)
    : form(slideForm), mouseExit(exitOnMouse), showTime(static_cast<float>(std::abs(showMs))),
      fadeTime(static_cast<float>(std::abs(fadeMs)))
{
}

bool IntroSlide::Step(kxFormDXManager& manager)
{
    if (!started) {
        savedShowTime = form->showTime;
        savedFadeTime = form->fadeTime;
        savedNoFading = form->HasFlag(kxFormDXElementFlag::NoFading);
        savedHideOnClick = form->hideOnClick;
        form->showTime = showTime;
        form->showCountdown = 0.0f;
        form->fadeTime = fadeTime;
        form->SetFlag(kxFormDXElementFlag::NoFading, fadeTime == 0.0f);
        form->hideOnClick = mouseExit;
        started = true;
        manager.Show(form, true);
        form->MoveBy(0.0f, 0.0f);
    }
    return form->IsShown() || form->HasFlag(kxFormDXElementFlag::Fading);
}

void IntroSlide::Restore()
{
    if (!started)
        return;
    // The form's own flags come back as they were, not as the times imply.
    form->showTime = savedShowTime;
    form->fadeTime = savedFadeTime;
    form->SetFlag(kxFormDXElementFlag::NoFading, savedNoFading);
    form->hideOnClick = savedHideOnClick;
}

void kxFormDXManager::ClearSlides()
{
    for (IntroSlide& slide : m_slides)
        slide.Restore();
    m_slides.clear();
}

bool kxFormDXManager::PlayIntro(const char* name)
{
    if (IntroPlaying() && !m_slides.empty()) {
        for (IntroSlide& slide : m_slides)
            if (slide.form->IsShown())
                Show(slide.form, false);
    }
    SetFlag(FormManagerFlag::IntroPlaying, false);
    ClearSlides();
    if (!name || !*name)
        return false;
    const std::string file = std::string(name) + ".xml";
    std::string path, text;
    if (!qvx::IsSafeRelativePath(file) || !FindFormFile(file, path) || !qvx::ReadWholeFile(path, text, 1 << 20))
        return false;
    TiXmlDocument document;
    const TiXmlElement* root = qvx::ParseXml(document, text) ? document.RootElement() : nullptr;
    if (!root || ToLowerCase(root->Value()) != "intro")
        return false;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (ToLowerCase(e->Value()) != "slide")
            continue;
        const char* source = e->Attribute("src");
        if (!source)
            continue;
        int show = 0, fade = 0;
        e->QueryIntAttribute("show_time_msec", &show);
        e->QueryIntAttribute("fade_time_msec", &fade);
        const char* exitWord = e->Attribute("mouse_exit");
        const bool mouseExit = exitWord && IsTrueString(exitWord);
        kxFormDX* form = GetForm(source);
        if (!form || (show <= 0 && fade <= 0) || !form->IsReady())
            continue;
        // A slide that neither times out nor hides on a click would hold the
        // intro for ever.
        if (show == 0 && !mouseExit)
            continue;
        m_slides.emplace_back(form, show, fade, mouseExit);
    }
    SetFlag(FormManagerFlag::IntroPlaying, !m_slides.empty());
    return !m_slides.empty();
}
