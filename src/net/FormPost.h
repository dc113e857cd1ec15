// A form post (multipart/form-data) through the HTTP client: the crash
// report's way to the maker's form-mail script.
#pragma once

#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "net/HttpConnection.h"

namespace tv {

inline constexpr char kFormBoundary[] = "AaB03x";

struct FormField {
  String name;
  String value;
};

// "--AaB03x\r\nContent-Disposition: form-data; name=\"NAME\"\r\n\r\nVALUE\r\n"
// for each field, then "--AaB03x--\r\n".
String FormBody(const Vector<FormField>& fields);

// The block handed to the request: the Content-Type and Content-Length
// lines (the body's length in bytes), the empty line, the body.
String FormRequestBlock(const Vector<FormField>& fields);

// Posts the fields to the address; the HTTP client's result. `connector`
// null: the system's sockets.
int PostForm(const String& url, const Vector<FormField>& fields, HttpConnector* connector = nullptr);

}  // namespace tv
