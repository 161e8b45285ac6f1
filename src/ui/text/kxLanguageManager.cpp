#include "ui/text/kxLanguageManager.h"

kxLanguageManager::kxLanguageManager(kxCharset& charset) : m_charset(charset) {}

void kxLanguageManager::SetFolderBase(const std::string& folder)
{
    m_folder = folder;
}

HRESULT kxLanguageManager::Load(const char*)
{
    return E_NOTIMPL;
}

void kxLanguageManager::SelectLanguage(const char*) {}
