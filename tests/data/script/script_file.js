function initialize() {
    print('from file ' + tint + ' ' + tint.g);
    tint.alpha;
}
