#include "text/ccommenttext.h"

std::string CCommentText(std::string_view text) {
    std::string comment;
    for (const char c : text) {
        // "*/" ends the comment and "/*" inside one is a nested opening compilers warn of.
        if (!comment.empty() && ((comment.back() == '*' && c == '/') || (comment.back() == '/' && c == '*')))
            comment += ' ';
        comment += c;
    }
    return comment;
}
