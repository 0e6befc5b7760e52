-- Two workstations could save the same login: only the program looked. The server now refuses the second one.
-- A database that already holds a repeated login keeps working as it is (the suite's other modules share the
-- table); the log says why the rule was not set, and the users screen still warns.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE REPETIDO VARCHAR(10);
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_USUARIOS_LOGIN')) THEN
    EXIT;
  REPETIDO = NULL;
  SELECT FIRST 1 UPPER(LOGIN) FROM USUARIOS GROUP BY UPPER(LOGIN) HAVING COUNT(*) > 1 INTO :REPETIDO;
  IF (REPETIDO IS NULL) THEN
    EXECUTE STATEMENT 'CREATE UNIQUE INDEX UQ_USUARIOS_LOGIN ON USUARIOS COMPUTED BY (UPPER(LOGIN))';
  ELSE
    INSERT INTO LOG (CODLOG, CODUSUARIO, DATA, HORA, DESCRICAO)
    VALUES (GEN_ID(GEN_LOG, 1), 0, CURRENT_DATE, CURRENT_TIME,
            'Login repetido (' || :REPETIDO || '): logins únicos não foram exigidos');
END^
SET TERM ; ^
