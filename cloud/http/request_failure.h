// The signal that ends a request: any failure inside a request run, caught by the runner.
#pragma once

struct HttpRequestFailure {};
