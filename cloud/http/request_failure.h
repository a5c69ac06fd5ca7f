// The signal that ends a request: a failure inside a request run, raised by the states and head helpers.
// The runner catches this and nothing else.
#pragma once

struct HttpRequestFailure {};
