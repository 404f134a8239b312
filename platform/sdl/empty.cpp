// Keeps the backend library non-empty while it grows.
