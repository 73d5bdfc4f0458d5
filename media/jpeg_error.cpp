/*
 * Sets up libjpeg's error handling so that messages carry a caller's prefix and path, and a fatal
 * error prints and then jumps to the caller's setjmp point.
 */
#include "media/jpeg_error.h"

namespace {

JpegErrorManager* manager_of(j_common_ptr cinfo)
{
    return reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

void print_message(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    JpegErrorManager* mgr = manager_of(cinfo);
    std::fprintf(stderr, "%s: %s: %s\n", mgr->who, mgr->path, text);
}

// The standard manager exits here; we report and return to the caller.
[[noreturn]] void jump_back(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(manager_of(cinfo)->jump, 1);
}

}  // namespace

jpeg_error_mgr* jpeg_error_setup(JpegErrorManager* mgr, const char* who, const char* path)
{
    // Fills in all the standard handlers, so the two replacements must come after it. `who` and
    // `path` are kept as pointers and must outlive the codec's use.
    jpeg_std_error(&mgr->pub);
    mgr->pub.error_exit = jump_back;
    mgr->pub.output_message = print_message;
    mgr->who = who;
    mgr->path = path;
    return &mgr->pub;
}
