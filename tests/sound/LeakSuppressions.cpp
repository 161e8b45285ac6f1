// libsndfile's Ogg reader does not free the Vorbis header it set up when a
// file turns out to be cut short; the bad-file tests hit exactly that path.
// Suppressed by name for this program only (a third-party leak of a few KB).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}
