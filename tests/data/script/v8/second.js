print('second read');
function initialize() { print('second runs'); }
