/*
 * Encodes form fields as multipart/form-data and sends them as one POST. PostForm has
 * FormRequestBlock join header lines and body into a single string, which travels as the request's
 * header block; the caller gets only the result number, as the answer itself is dropped.
 */
#include "net/FormPost.h"

#include "net/HttpClient.h"

namespace tv {

String FormBody(const Vector<FormField>& fields) {
  String body;
  for (int32_t i = 0; i < fields.Count(); ++i) {
    body.Append("--").Append(kFormBoundary).Append("\r\nContent-Disposition: form-data; name=\"");
    body.Append(fields[i].name).Append("\"\r\n\r\n").Append(fields[i].value).Append("\r\n");
  }
  body.Append("--").Append(kFormBoundary).Append("--\r\n");
  return body;
}

String FormRequestBlock(const Vector<FormField>& fields) {
  // Built first because its length goes into the Content-Length line ahead of it; with no fields
  // it is the closing line alone, 12 bytes.
  const String body = FormBody(fields);
  String block("Content-Type: multipart/form-data; boundary=");
  block.Append(kFormBoundary).Append("\r\n");
  block.Append(StringPrintf("Content-Length: %d\r\n\r\n", static_cast<int>(body.Length())));
  block.Append(body);
  return block;
}

int PostForm(const String& url, const Vector<FormField>& fields, HttpConnector* connector) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headerBlock = FormRequestBlock(fields);
  request.connector = connector;
  HttpAnswer answer;
  return SendHttpRequest(request, answer);
}

}  // namespace tv
