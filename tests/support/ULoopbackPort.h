#pragma once

// A port on 127.0.0.1 on which nothing listens: one the system picked, let go again.
int ClosedPort();
