final sealed class S {}
